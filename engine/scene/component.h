// Component: the base of everything that lives on a scene object.
//
// Lifecycle, all on the main thread:
//   Awake()     once the object (and the whole template it came from) is
//               built and its fields loaded; engine components register with
//               their systems here. Game code rarely needs it.
//   Start()     on the first frame after creation on which the object is
//               active, before that frame's updates, in execution order.
//   Update()    every frame while the object is active and the component
//               enabled, in execution order (only if the component updates).
//   OnDestroy() when the object is removed at the end of a frame; its timed
//               sequences are already gone.
// Trigger reports and focus changes arrive through the virtual hooks below.
//
// Not here: physics or drawing themselves (physics/ and render/ components
// derive from this), inheritance between game classes (game components derive
// from Component only).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/coroutine.h"
#include "engine/scene/handle.h"

namespace engine {

class Object;
class Scene;
class Collider;
class Fields;

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDestroy() {}
  // Trigger volume reports from the physics step; `other` is the other collider.
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  virtual void OnTriggerExit(Collider& other) { (void)other; }
  // Whether this component acts on trigger reports about colliders tagged
  // `tag`. Physics forms no trigger pair that no component of either object
  // hears. A component whose type overrides a trigger hook hears every tag
  // unless it narrows them (HearTriggersOnly); one that does not hears none.
  bool HearsTriggersFrom(std::string_view tag) const;
  // Whether it hears any tag at all.
  bool HearsTriggers() const { return hearsTriggers_; }
  // The tags it is narrowed to; empty: every tag (if it hears at all).
  std::span<const std::string_view> HeardTags() const { return heardTags_; }
  // The application window gained (true) or lost (false) focus.
  virtual void OnApplicationFocus(bool focused) { (void)focused; }
  // Reads the component's fields from a template; errors go into `fields`.
  virtual void Load(Fields& fields) { (void)fields; }
  // Lower runs first, for Start and Update. Read once, when added.
  virtual int ExecutionOrder() const { return 0; }

  Object& GetObject() const { return *object_; }
  Scene& GetScene() const;
  // The registered type name ("MeshRenderer", "Menu"), empty if unregistered.
  const std::string& TypeName() const { return typeName_; }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    ++activationClock_;
    enabled_ = enabled;
    EnabledChanged();
  }
  // Whether Update is called at all; components without per-frame work say no.
  bool Updates() const { return updates_; }
  bool Started() const { return started_; }

  // Starts a timed sequence owned by this component; its first step runs now.
  void StartCoroutine(std::string_view name, Coroutine co);
  // Stops this component's sequences of this name; none of them resumes again.
  void StopCoroutine(std::string_view name);
  // How many sequences of this name (any name if empty) this component runs.
  int CoroutineCount(std::string_view name = {}) const;

 protected:
  // Called by SetEnabled once the flag changed (a collider tells physics).
  virtual void EnabledChanged() {}
  // Call in the constructor of a component that has no per-frame work.
  void SetUpdates(bool updates) { updates_ = updates; }
  // Call in the constructor of a component whose trigger hooks act only on
  // colliders of these tags (and return at once for any other): reports
  // about others are then never formed. `tags` must outlive the component
  // (a static array).
  void HearTriggersOnly(std::span<const std::string_view> tags) { heardTags_ = tags; }

 private:
  friend class Scene;
  friend class Object;
  friend class ComponentRegistry;
  Object* object_ = nullptr;
  std::string typeName_;
  bool enabled_ = true;
  bool updates_ = true;
  bool started_ = false;
  bool awake_ = false;
  // Set when the component is made from its type (Object::AddComponent, the
  // registry); one made otherwise is taken to hear.
  bool hearsTriggers_ = true;
  // Its exact type's ComponentTypeKey, set where hearsTriggers_ is; null for
  // one made otherwise (GetComponent then asks the language).
  const void* exactType_ = nullptr;
  std::span<const std::string_view> heardTags_;
  int64_t order_ = 0;         // creation sequence number, for stable ordering
  int64_t createdFrame_ = 0;  // the frame during which it was added
  int executionOrder_ = 0;
  // Counts changes that may let a waiting component start (enabled, shown,
  // parent), so the scene re-checks its waiting components only after one.
  static inline uint64_t activationClock_ = 0;
};

// Whether a component type overrides a trigger hook (its own or a base's
// below Component): taking the hook's address names the class that declares it.
template <class T>
inline constexpr bool kHearsTriggers = !std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)> ||
                                       !std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)>;

// One address per component type, the same in every file of the program:
// GetComponent compares it before it pays for a dynamic_cast.
template <class T>
const void* ComponentTypeKey() {
  static const char key = 0;
  return &key;
}

}  // namespace engine
