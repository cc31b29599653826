// Scene: the objects of one running game, and the frame that drives them.
//
// Owns every object (a slot table with generations, see handle.h), the timed
// sequences, the frame clock and the scene systems (physics, rendering). One
// frame, on one thread, in this order:
//   1. the caller reads input
//   2. systems step (physics and its trigger reports)
//   3. Start of components created before this frame, in execution order
//   4. Update of active components, in execution order
//   5. timed sequences resume
//   6. removals requested during the frame take effect; a requested scene
//      load replaces every object
//   7. the caller draws
// An object created during a frame starts on the next frame.
//
// Not here: windows, drawing, input devices (the app and render/ own them).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/coroutine.h"
#include "engine/core/random.h"
#include "engine/scene/component_ref.h"
#include "engine/scene/handle.h"
#include "engine/scene/object.h"

namespace engine {

class Audio;
class Input;
class Store;
class Resources;

// A per-scene subsystem stepped by the frame (physics), or looked up by
// components (the renderer). Owned by the scene.
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  // Step 2 of the frame; dt is the frame time in seconds.
  virtual void Step(float dt) { (void)dt; }
  // Lower steps first.
  virtual int StepOrder() const { return 0; }
};

class Scene {
 public:
  Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  // Objects.
  // A new object (a root when parent is null). Starts on the next frame.
  Object& CreateObject(std::string name, Object* parent = nullptr);
  // Removes the object and its children at the end of this frame.
  void Remove(Object& object);
  // Removes every object now (scene load), except roots kept across loads
  // (Object::SetKeepOnLoad). Not during a frame. The scene's destruction
  // removes kept roots too.
  void Clear();
  // The live object of a handle, or null once it is removed.
  Object* Resolve(ObjectHandle handle) const;
  // The component of a reference while its object lives, or null.
  template <class T>
  T* Resolve(const ComponentRef<T>& ref) const {
    return Resolve(ref.object_) ? ref.component_ : nullptr;
  }
  // The first object with this name, depth first through the roots in order.
  Object* Find(std::string_view name) const;
  // Every object with this name, depth first through the roots in order.
  void FindAll(std::string_view name, std::vector<Object*>& out) const;
  // An object by path from a root: "Level/Door".
  Object* FindPath(std::string_view path) const;
  const std::vector<Object*>& Roots() const { return roots_; }
  // Number of live objects.
  size_t ObjectCount() const { return liveCount_; }
  // A stamp that changes whenever what Find, FindPath and a walk for
  // components could return changes (an object created, removed, renamed,
  // re-tagged or moved to another parent, a component added) and never repeats, even
  // across scenes: while it stays put, objects and components looked up
  // before are still the answer, and still alive.
  uint64_t StructureStamp() const { return structureStamp_; }
  // Engine internals: objects report changes of name, tag, parent and components
  // at `at` (null: none under a parent), which moves the tree stamps of `at`
  // and its ancestors (Object::TreeStamp) and the scene's.
  void NoteStructureChange(Object* at);

  // The frame (steps 2 to 6 above) with frame time dt in seconds.
  void Frame(float dt);
  // Broadcasts a focus change to the components of active objects.
  void SendApplicationFocus(bool focused);

  // Clock: frame time of the current frame, game time since the scene began
  // (sum of frame times, including this frame's), frames begun so far.
  float DeltaTime() const { return deltaTime_; }
  double Time() const { return time_; }
  int64_t FrameCount() const { return frame_; }
  int TargetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps > 0 ? fps : 60; }

  // The screen (window or headless virtual screen) in pixels; the UI lays
  // itself out in it. Set by the app; default kDefaultScreenWidth x kDefaultScreenHeight.
  static constexpr int kDefaultScreenWidth = 720, kDefaultScreenHeight = 1280;  // a portrait phone
  glm::ivec2 ScreenSize() const { return screenSize_; }
  void SetScreenSize(glm::ivec2 size) { screenSize_ = size; }

  // Services. Set by the app before the first frame; the getters assert.
  Random& GetRandom() { return random_; }
  Sequencer& Sequences() { return sequencer_; }
  void SetInput(Input* input) { input_ = input; }
  Input& GetInput() const;
  bool HasInput() const { return input_ != nullptr; }
  void SetStore(Store* store) { store_ = store; }
  Store& GetStore() const;
  bool HasStore() const { return store_ != nullptr; }
  void SetResources(Resources* resources) { resources_ = resources; }
  Resources& GetResources() const;
  // Sound: absent in bare test scenes, so callers check HasAudio first.
  void SetAudio(Audio* audio) { audio_ = audio; }
  bool HasAudio() const { return audio_ != nullptr; }
  Audio& GetAudio() const;

  // Systems.
  template <class T>
  T* GetSystem() const {
    for (const auto& s : systems_) {
      SceneSystem* system = s.get();
      if constexpr (std::is_final_v<T>) {
        // Nothing derives from a final type: its own type is the whole test,
        // cheaper than a cast (every collider asks for physics as it wakes).
        if (typeid(*system) == typeid(T)) return static_cast<T*>(system);
      } else if (auto* t = dynamic_cast<T*>(system)) {
        return t;
      }
    }
    return nullptr;
  }
  SceneSystem& AddSystem(std::unique_ptr<SceneSystem> system);

  // Scene loading by build index, at the end of this frame (step 6).
  // The loader replaces all objects but kept roots (Object::SetKeepOnLoad);
  // class-wide state of game code survives. Kept roots come first in Roots(),
  // so a name both they and the new scene use finds the kept object.
  void RequestLoad(int buildIndex) { pendingLoad_ = buildIndex; }
  using Loader = std::function<bool(Scene&, int buildIndex)>;
  void SetLoader(Loader loader) { loader_ = std::move(loader); }
  // Loads now (before the first frame, or from tests).
  bool LoadNow(int buildIndex);

  // Engine internals: components report themselves here.
  void RegisterComponent(Component& c);

 private:
  friend class Object;
  struct Slot {
    std::unique_ptr<Object> object;
    uint32_t generation = 1;
  };
  static bool RunsBefore(const Component* a, const Component* b);
  void StartPending();
  void UpdateAll();
  void FlushRemovals();
  void Destroy(Object& object);
  void Unlink(Object& object);
  // The name index: every live object under its name (the key views the
  // object's own name), so lookups by name need no walk.
  void IndexName(Object& object);
  void UnindexName(Object& object);
  // The objects of that name in no particular order, or null if none.
  const std::vector<Object*>* Named(std::string_view name) const;

  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<Object*> roots_;
  std::unordered_map<std::string, std::vector<Object*>> byName_;
  size_t liveCount_ = 0;
  std::vector<Component*> pendingStart_;  // created, not yet looked at by StartPending
  std::vector<Component*> dormant_;       // waiting on a hidden object or a disabled flag
  uint64_t dormantClock_ = 0;             // Component's activation clock when dormant_ was checked
  std::vector<Component*> ready_;         // StartPending's scratch list
  std::vector<Component*> updating_;      // started, sorted by (order, creation)
  std::vector<ObjectHandle> removals_;
  bool updatingDirty_ = false;
  int64_t nextComponentOrder_ = 0;

  std::vector<std::unique_ptr<SceneSystem>> systems_;
  Sequencer sequencer_;
  Random random_;
  Input* input_ = nullptr;
  Store* store_ = nullptr;
  Resources* resources_ = nullptr;
  Audio* audio_ = nullptr;
  Loader loader_;
  int pendingLoad_ = -1;

  float deltaTime_ = 0.0f;
  double time_ = 0.0;
  int64_t frame_ = 0;
  int targetFrameRate_ = 60;
  glm::ivec2 screenSize_{kDefaultScreenWidth, kDefaultScreenHeight};
  bool inFrame_ = false;
  static inline uint64_t structureClock_ = 0;  // shared by all scenes; only ever grows
  uint64_t structureStamp_ = ++structureClock_;
};

}  // namespace engine
