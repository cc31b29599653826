// ItemCarousel: a ready-made 3D item selector (a shop's ring of figures).
//
// Shows every item of its list as a figure on a ring that floats in front of
// the main camera and turns to bring one item to the front. The user turns it
// by dragging or swiping across the screen, by tapping a side item, or
// through Next / Previous (registered operations, so UI buttons call them);
// each turn is a short eased move. The item at the front idles (its
// animator plays `idleState`) and turns slowly on its stand. Locked items
// show as dark silhouettes with a padlock. Toggle opens the ring with an
// enter animation (it grows and rises into place over `openTime` seconds of
// frame time) and closes it with the reverse; closed, it is hidden.
//
// Reports, through callbacks the user installs, always with the item's index:
// focus (on opening, and whenever another item comes to the front; a drag
// reports once, when the finger lets go), unlock (Purchase) and choice
// (SelectCurrent on an unlocked item). A tap on the front item raises
// onItemClicked with that item's object, as ClickItem does.
//
// Each item shows a copy of a template, or of one child of it ("Prefab/Hero"
// child "Look03"). The copy keeps only what shows: transforms, Figure,
// MeshRenderer and Animator; controllers, physics and a Figure part's own
// components are left out, so the copy only stands there. Its own position
// and rotation (which placed it in its template) are dropped, its scale kept.
//
// The carousel's object is kept across scene loads (Object::SetKeepOnLoad)
// unless "keepOnLoad" is false; its user removes it when done. It must be a
// root object for that. Per-frame work only while open or animating: closed
// and still, the component disables itself (Enabled() false) and any call
// that needs frames enables it again. Needs no GL; without a main camera the
// ring stays at its object's own place and taps pick nothing.
//
// Objects built under the carousel's object: "Ring" / "Item00".. (one per
// item, CarouselItem::object) / "Stand" (turns; holds the copy, named "Figure")
// and "Padlock" (shown while locked).
//
// Template fields:
//   "items": [ { "value": price, "locked": bool,
//                "template": "Prefab/X", "child": "Name",   (both optional)
//                any other key with a whole number: the application's own
//                figure for the item (CarouselItem::numbers) } ]
//   "template"    the template every item copies unless it names its own
//   "childPrefix" item n shows the child prefix + two digits ("Look" -> "Look03")
//   "idleState" ("Idle"), "distance" (6), "radius" (1.6), "lift" (-0.3),
//   "tilt" (16), "itemScale" (1), "turnTime" (0.35), "openTime" (0.3),
//   "spinSpeed" (30), "lockedColor" [r, g, b], "padlockColor" [r, g, b],
//   "padlockPosition" [x, y, z], "keepOnLoad" (true): see the members below.
//
// Not here: prices, currency or saving (the application's shop), UI panels, more
// than one ring per screen.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/coroutine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {

class Camera;
class Object;

struct CarouselItem {
  int value = 0;          // price, in the application's currency
  bool locked = false;
  std::map<std::string, int> numbers;  // the application's own figures of the item, by key
  ObjectHandle object;    // the item's place on the ring ("ItemNN"), once built
  std::string figureTemplate;  // what it shows: a template path ("" = the carousel's)
  std::string figureChild;     // and a child of it ("" = childPrefix + index, or the whole template)
  // The item's number under `key`, or `fallback` when it has none.
  int Number(const std::string& key, int fallback = 0) const {
    const auto it = numbers.find(key);
    return it == numbers.end() ? fallback : it->second;
  }
};

class ItemCarousel final : public Component {
 public:
  ItemCarousel() = default;

  std::vector<CarouselItem> items;
  int current = 0;    // index of the item at the front
  bool open = false;  // what the last Toggle asked for (the animation may still run)

  // Look and feel; template fields of the same names.
  std::string figureTemplate;  // "template"
  std::string childPrefix;
  std::string idleState = "Idle";  // played by every copy's animator that has it
  float distance = 6.0f;           // camera to the front item, world units
  float radius = 1.6f;             // of the ring, world units
  float lift = -0.3f;              // the front item's feet above (+) the view's centre line
  float tilt = 16.0f;              // degrees the ring leans back about the front item
  float itemScale = 1.0f;          // times each copy's own scale
  float turnTime = 0.35f;          // seconds of one turn to an item
  float openTime = 0.3f;           // seconds of the enter and of the exit animation
  float spinSpeed = 30.0f;         // degrees per second the front item turns on its stand
  glm::vec4 lockedColor{0.07f, 0.07f, 0.09f, 1.0f};  // a locked figure's every part
  glm::vec4 padlockColor{1.0f, 0.8f, 0.25f, 1.0f};
  glm::vec3 padlockPosition{0.0f, 0.75f, 0.45f};     // on the item, towards the camera
  bool keepOnLoad = true;

  // Reports, with the item's index (installed by the user).
  std::function<void(int)> onFocus;
  std::function<void(int)> onUnlock;
  std::function<void(int)> onChoice;
  std::function<void(ObjectHandle)> onItemClicked;

  // The item at the front, or null when there are no items.
  const CarouselItem* CurrentItem() const;
  // Sets an item's locked flag and its look; bad indices are ignored.
  void SetLocked(int index, bool locked);
  // Opens (enter animation, input on, focus reported for the front item) or
  // closes (exit animation, input off). Reverses a running animation.
  void Toggle();
  // Reports the choice of the front item when it is unlocked; nothing otherwise.
  void SelectCurrent();
  // Unlocks the item (no conditions), shows it unlocked and reports it.
  void Purchase(int index);
  // Raises onItemClicked with `object` (an item's object).
  void ClickItem(ObjectHandle object);
  // Turns the next / previous item (the one on the right / left) to the
  // front and reports its focus. Closed, the ring is set at once.
  void Next();
  void Previous();
  // Turns item `index` to the front the shorter way and reports its focus
  // if it was not already there. Bad indices are ignored.
  void BringToFront(int index);

  // 0 closed .. 1 open: the enter / exit animation's progress.
  float OpenAmount() const { return openAmount_; }
  // Opening, closing, turning or being dragged.
  bool Animating() const;
  bool Dragging() const { return press_.active && press_.dragging; }
  // The ring's turn in degrees: item i is at the front at i * 360 / n.
  float RingAngle() const { return angle_; }
  // The "Ring" object holding the items (null before Awake).
  ObjectHandle RingObject() const { return ring_; }

  // Builds (again) the ring from `items`, for code that fills them itself;
  // Awake builds it from the template. Old figures go at the end of the frame.
  void Rebuild();

  void Load(Fields& fields) override;
  void Awake() override;
  void Update() override;

 private:
  struct ItemView {
    ObjectHandle stand;
    ObjectHandle padlock;
    std::vector<ObjectHandle> parts;      // objects carrying the copy's MeshRenderers
    std::vector<glm::vec4> partColours;   // their own colours
    float centreHeight = 0.5f;            // the copy's middle above its feet, for taps
    float yaw = 0.0f;                     // on its stand, degrees
    float pulse = -1.0f;                  // seconds into the unlock hop; < 0 none
  };
  struct Press {
    bool active = false;
    bool dragging = false;
    glm::vec2 start{0.0f};
    float lastX = 0.0f;
    float startAngle = 0.0f;
    int startSteps = 0;     // the front (or turning-to) position when pressed, in items
    float velocity = 0.0f;  // pixels per second, smoothed
  };
  struct Turn {
    bool active = false;
    float from = 0.0f;
    float to = 0.0f;
    float time = 0.0f;
  };

  // item_carousel.cpp: state, input and motion.
  float Step() const;
  int IndexAt(float angle) const;
  void Focus(int index);
  void TurnTo(float targetAngle);
  void Wake();
  void HandlePointer(float dt);
  void Release(const glm::vec2& pixel);
  void StepMotion(float dt);
  // 0 .. 1 .. 0 over an unlocked item's hop; 0 without one.
  static float UnlockHop(const ItemView& view);
  Coroutine CoroutineFollowCamera();

  // item_carousel_view.cpp: building, looks and placement.
  void BuildItem(Object& ring, int index);
  bool CopyFigure(Object& stand, int index, ItemView& view);
  void BuildPadlock(Object& item, ItemView& view);
  void ApplyLook(int index);
  void WritePose();
  void FollowCamera();
  Camera* MainCamera();
  int PickItem(const glm::vec2& pixel);

  std::vector<ItemView> views_;
  ObjectHandle ring_;
  ObjectHandle camera_;  // the main camera's object, looked up again when gone
  float angle_ = 0.0f;
  float openAmount_ = 0.0f;
  Press press_;
  Turn turn_;
  bool awake_ = false;
};

}  // namespace engine
