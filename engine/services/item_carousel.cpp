// ItemCarousel: the item list, the reports, the pointer and the ring's motion.
// Building the figures, their looks and the placement in front of the camera
// are in item_carousel_view.cpp.
#include "engine/services/item_carousel.h"
#include "engine/services/item_carousel_internal.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

using item_carousel_internal::Wrap180;

// A press turns into a drag after moving this far (screen widths).
constexpr float kDragThreshold = 0.02f;
// Dragging this far (screen widths) turns the ring by one item.
constexpr float kDragWidthPerItem = 0.3f;
// Letting go faster than this (screen widths per second) moves on at least
// one item, so a short flick is a swipe.
constexpr float kSwipeSpeed = 0.6f;
// How much of each frame's movement the pointer speed takes in.
constexpr float kVelocityBlend = 0.6f;
// Seconds of the hop an item makes when it is unlocked.
constexpr float kUnlockHopTime = 0.35f;
// Degrees per second an item leaving the front turns back to face out.
constexpr float kYawReturnSpeed = 240.0f;

float EaseOutCubic(float t) {
  const float u = 1.0f - t;
  return 1.0f - u * u * u;
}


float MoveTowardsZero(float value, float maxStep) {
  if (std::fabs(value) <= maxStep) return 0.0f;
  return value > 0.0f ? value - maxStep : value + maxStep;
}

}  // namespace

const CarouselItem* ItemCarousel::CurrentItem() const {
  if (current < 0 || current >= static_cast<int>(items.size())) return nullptr;
  return &items[current];
}

void ItemCarousel::SetLocked(int index, bool locked) {
  if (index < 0 || index >= static_cast<int>(items.size())) return;
  items[index].locked = locked;
  ApplyLook(index);
}

void ItemCarousel::Toggle() {
  open = !open;
  Wake();
  if (!open) {
    press_ = Press{};
    return;
  }
  if (openAmount_ <= 0.0f) {
    // Opening from hidden: start from a still ring with every item facing out.
    if (turn_.active) angle_ = turn_.to;
    turn_ = Turn{};
    for (ItemView& v : views_) {
      v.yaw = 0.0f;
      v.pulse = -1.0f;
    }
  }
  if (Object* ring = GetScene().Resolve(ring_)) ring->SetActive(true);
  WritePose();
  if (CoroutineCount("CoroutineFollowCamera") == 0) {
    StartCoroutine("CoroutineFollowCamera", CoroutineFollowCamera());
  }
  Focus(current);
}

void ItemCarousel::SelectCurrent() {
  const CarouselItem* item = CurrentItem();
  if (!item || item->locked) return;
  if (onChoice) onChoice(current);
}

void ItemCarousel::Purchase(int index) {
  if (index < 0 || index >= static_cast<int>(items.size())) return;
  items[index].locked = false;
  ApplyLook(index);
  if (index < static_cast<int>(views_.size())) {
    views_[index].pulse = 0.0f;
    Wake();
  }
  if (onUnlock) onUnlock(index);
}

void ItemCarousel::ClickItem(ObjectHandle object) {
  if (onItemClicked) onItemClicked(object);
}

void ItemCarousel::Next() {
  if (!items.empty()) BringToFront((current + 1) % static_cast<int>(items.size()));
}

void ItemCarousel::Previous() {
  const int n = static_cast<int>(items.size());
  if (n > 0) BringToFront((current + n - 1) % n);
}

void ItemCarousel::BringToFront(int index) {
  const int n = static_cast<int>(items.size());
  if (index < 0 || index >= n) return;
  press_ = Press{};  // a button press ends a drag
  int delta = ((index - current) % n + n) % n;
  if (delta > n / 2) delta -= n;  // the shorter way; a tie turns right
  const float settled = turn_.active ? turn_.to : std::round(angle_ / Step()) * Step();
  TurnTo(settled + static_cast<float>(delta) * Step());
  if (index != current) Focus(index);
}

bool ItemCarousel::Animating() const {
  if (open ? openAmount_ < 1.0f : openAmount_ > 0.0f) return true;
  return turn_.active || press_.active;
}

float ItemCarousel::Step() const { return items.empty() ? 360.0f : 360.0f / static_cast<float>(items.size()); }

int ItemCarousel::IndexAt(float angle) const {
  const int n = static_cast<int>(items.size());
  if (n == 0) return 0;
  const int k = static_cast<int>(std::lround(angle / Step()));
  return ((k % n) + n) % n;
}

void ItemCarousel::Focus(int index) {
  current = index;
  if (onFocus) onFocus(index);
}

void ItemCarousel::TurnTo(float targetAngle) {
  if (!open && openAmount_ <= 0.0f) {
    // Hidden: nothing to watch, set the ring at once.
    angle_ = targetAngle;
    turn_ = Turn{};
    WritePose();
    return;
  }
  turn_ = Turn{true, angle_, targetAngle, 0.0f};
  Wake();
}

void ItemCarousel::Wake() { SetEnabled(true); }

void ItemCarousel::Update() {
  const float dt = GetScene().DeltaTime();
  if (open) HandlePointer(dt);
  StepMotion(dt);
  WritePose();
  if (!open && openAmount_ <= 0.0f) {
    // Closed and gone from view: settle everything and sleep until needed.
    if (turn_.active) angle_ = turn_.to;
    turn_ = Turn{};
    angle_ = std::fmod(angle_, 360.0f);
    if (Object* ring = GetScene().Resolve(ring_)) ring->SetActive(false);
    SetEnabled(false);
  }
}

void ItemCarousel::StepMotion(float dt) {
  // Enter / exit, linear in time; the pose eases it (WritePose).
  const float rate = openTime > 0.0f ? dt / openTime : 1.0f;
  openAmount_ = open ? std::min(1.0f, openAmount_ + rate) : std::max(0.0f, openAmount_ - rate);
  // Sums of frame times fall a hair short; the last frame lands exactly.
  if (open && openAmount_ > 1.0f - 1e-4f) openAmount_ = 1.0f;
  if (!open && openAmount_ < 1e-4f) openAmount_ = 0.0f;

  if (turn_.active && !Dragging()) {
    turn_.time += dt;
    const float t = turnTime > 0.0f ? std::min(1.0f, turn_.time / turnTime) : 1.0f;
    angle_ = turn_.from + (turn_.to - turn_.from) * EaseOutCubic(t);
    if (t >= 1.0f) {
      angle_ = turn_.to;
      turn_.active = false;
    }
  }

  const bool frontStill = !turn_.active && !Dragging();
  for (size_t i = 0; i < views_.size(); ++i) {
    ItemView& v = views_[i];
    if (static_cast<int>(i) == current && frontStill) {
      v.yaw = Wrap180(v.yaw + spinSpeed * dt);
    } else {
      v.yaw = MoveTowardsZero(Wrap180(v.yaw), kYawReturnSpeed * dt);
    }
    if (v.pulse >= 0.0f) {
      v.pulse += dt;
      if (v.pulse >= kUnlockHopTime) v.pulse = -1.0f;
    }
  }
}

float ItemCarousel::UnlockHop(const ItemView& view) {
  if (view.pulse < 0.0f) return 0.0f;
  return std::sin(3.14159265f * view.pulse / kUnlockHopTime);
}

void ItemCarousel::HandlePointer(float dt) {
  Scene& scene = GetScene();
  if (!scene.HasInput() || items.empty()) return;
  const Input& in = scene.GetInput();
  const glm::vec2 p = in.PointerPosition();
  const float width = std::max(1.0f, static_cast<float>(scene.ScreenSize().x));

  if (in.GetPointerDown() && !press_.active) {
    // Touches meant for the UI's buttons (Next, OK ...) are not the ring's.
    const UiSystem* ui = scene.GetSystem<UiSystem>();
    if (ui && ui->PointerOverUi(p)) return;
    press_ = Press{};
    press_.active = true;
    press_.start = p;
    press_.lastX = p.x;
    press_.startSteps = static_cast<int>(std::lround((turn_.active ? turn_.to : angle_) / Step()));
  }
  if (!press_.active) return;

  // The speed of the held finger; the frame it lets go adds nothing (where
  // the release lands says nothing of how fast the swipe went).
  if (dt > 0.0f && in.GetPointer()) {
    const float speed = (p.x - press_.lastX) / dt;
    press_.velocity = kVelocityBlend * speed + (1.0f - kVelocityBlend) * press_.velocity;
  }
  press_.lastX = p.x;
  if (!press_.dragging && std::fabs(p.x - press_.start.x) > kDragThreshold * width) {
    // The drag takes the ring from where it is, stopping a turn in flight.
    press_.dragging = true;
    press_.start = p;
    press_.startAngle = angle_;
    turn_ = Turn{};
  }
  if (press_.dragging) {
    // The ring follows the finger: dragging left brings the right-hand items in.
    angle_ = press_.startAngle - (p.x - press_.start.x) * Step() / (kDragWidthPerItem * width);
  }
  if (in.GetPointerUp() || !in.GetPointer()) Release(p);
}

void ItemCarousel::Release(const glm::vec2& pixel) {
  const Press press = press_;
  press_ = Press{};
  if (press.dragging) {
    int steps = static_cast<int>(std::lround(angle_ / Step()));
    const float width = std::max(1.0f, static_cast<float>(GetScene().ScreenSize().x));
    if (steps == press.startSteps && std::fabs(press.velocity) > kSwipeSpeed * width) {
      steps += press.velocity < 0.0f ? 1 : -1;
    }
    TurnTo(static_cast<float>(steps) * Step());
    const int index = IndexAt(static_cast<float>(steps) * Step());
    if (index != current) Focus(index);
    return;
  }
  // A tap: on the front item it is a click, on another it turns that one in.
  const int hit = PickItem(pixel);
  if (hit < 0) return;
  if (hit == current) {
    ClickItem(items[hit].object);
  } else {
    BringToFront(hit);
  }
}

Coroutine ItemCarousel::CoroutineFollowCamera() {
  // After the frame's updates, with the other sequences: the camera's own
  // scripted moves run there, and the ring must sit where the camera ends up.
  for (;;) {
    FollowCamera();
    co_await WaitFrame();
    if (!open && openAmount_ <= 0.0f) co_return;
  }
}

void ItemCarousel::Awake() {
  Rebuild();
  if (keepOnLoad) {
    if (GetObject().Parent()) {
      LOG_WARN("%s: an item carousel below a root object does not survive scene loads", GetObject().Path().c_str());
    } else {
      GetObject().SetKeepOnLoad(true);
    }
  }
  // Nothing to do per frame until it is opened.
  SetEnabled(false);
}

void ItemCarousel::Load(Fields& fields) {
  fields.Get("template", figureTemplate);
  fields.Get("childPrefix", childPrefix);
  fields.Get("idleState", idleState);
  fields.Get("distance", distance);
  fields.Get("radius", radius);
  fields.Get("lift", lift);
  fields.Get("tilt", tilt);
  fields.Get("itemScale", itemScale);
  fields.Get("turnTime", turnTime);
  fields.Get("openTime", openTime);
  fields.Get("spinSpeed", spinSpeed);
  fields.Get("lockedColor", lockedColor);
  fields.Get("padlockColor", padlockColor);
  fields.Get("padlockPosition", padlockPosition);
  fields.Get("keepOnLoad", keepOnLoad);
  if (distance <= 0.0f) fields.Fail("distance", "must be above 0");
  if (radius < 0.0f) fields.Fail("radius", "must not be negative");
  if (itemScale <= 0.0f) fields.Fail("itemScale", "must be above 0");
  if (turnTime < 0.0f) fields.Fail("turnTime", "must not be negative");
  if (openTime < 0.0f) fields.Fail("openTime", "must not be negative");

  const nlohmann::json* list = fields.Raw("items");
  if (!list) return;
  if (!list->is_array()) {
    fields.Fail("items", "expected a list of items");
    return;
  }
  items.assign(list->size(), CarouselItem{});
  for (size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& j = (*list)[i];
    if (!j.is_object()) {
      fields.Fail("items", "item " + std::to_string(i) + ": expected an object");
      continue;
    }
    Fields item(j, "item " + std::to_string(i));
    item.Get("value", items[i].value);
    item.Get("locked", items[i].locked);
    item.Get("template", items[i].figureTemplate);
    for (const auto& [key, v] : j.items()) {
      if (key == "value" || key == "locked" || key == "template" || key == "child") continue;
      if (v.is_number_integer()) {
        item.Get(key, items[i].numbers[key]);
      } else {
        item.Fail(key, "expected a whole number");
      }
    }
    item.Get("child", items[i].figureChild);
    for (const std::string& e : item.Errors()) fields.Fail("items", e);
  }
}

}  // namespace engine
