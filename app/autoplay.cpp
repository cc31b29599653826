#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

namespace game {

namespace {

using Box = Autoplayer::Box;
using Shape = Autoplayer::Shape;

// The buttons it answers, in order of preference.
const char* const kButtons[] = {"Button_Start", "Button_Next", "Button_NoThanks", "Button_Confirmation"};
constexpr int kButtonDelay = 45;  // frames a button shows before the tap, as a person needs

// The runner's lane: its figure's box around the road's centre line.
constexpr float kLaneHalfWidth = 0.45f;
constexpr float kLaneTop = 1.95f;
constexpr float kBodyHalf = 0.4f;   // the runner's half length along the road, with a margin
constexpr float kLookAhead = 1.1f;   // let go this far before a volume
constexpr float kClearAhead = 2.6f;  // and go on once this much is free
constexpr float kReaperFlee = 2.5f;  // run whatever lies ahead when caught up this close


// The world-axis box around a collider as placed now.
Box ColliderBox(const engine::Collider& c, Shape shape) {
  const engine::Object& o = c.GetObject();
  const glm::vec3 scale = glm::abs(o.LossyScale());
  const float roundScale = std::max({scale.x, scale.y, scale.z});
  glm::vec3 half(0.0f);
  float round = 0.0f;  // radius added around the shape's core, in world units
  if (shape == Shape::Box) {
    half = 0.5f * static_cast<const engine::BoxCollider&>(c).Size();
  } else if (shape == Shape::Sphere) {
    round = static_cast<const engine::SphereCollider&>(c).Radius() * roundScale;
  } else {
    const auto& capsule = static_cast<const engine::CapsuleCollider&>(c);
    round = capsule.Radius() * roundScale;
    half[capsule.Direction()] = std::max(0.0f, 0.5f * capsule.Height() - capsule.Radius());
  }
  Box out;
  // The core's eight corners through the object's transform, then the round part.
  out.min = glm::vec3(1e9f);
  out.max = glm::vec3(-1e9f);
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 corner(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
    const glm::vec3 p = o.TransformPoint(c.Center() + corner);
    out.min = glm::min(out.min, p);
    out.max = glm::max(out.max, p);
  }
  out.min -= glm::vec3(round);
  out.max += glm::vec3(round);
  return out;
}

// Whether no object from `o` up to (not including) `top` is hidden.
bool ShownUnder(const engine::Object& o, const engine::Object& top) {
  for (const engine::Object* p = &o; p && p != &top; p = p->Parent()) {
    if (!p->ActiveSelf()) return false;
  }
  return true;
}

bool Shown(const engine::Object* o) {
  if (!o || !o->ActiveInHierarchy() || o->PendingRemoval()) return false;
  const engine::Canvas* canvas = engine::FindCanvas(*o);
  return !canvas || canvas->Shown();
}

}  // namespace

void Autoplayer::Press(engine::Input& input) {
  // Hold away from any button, over the road.
  input.SetPointerPosition({screen_.x * 0.5f, screen_.y * 0.4f});
  input.SetPointer(engine::PointerSource::Script, true);
  holding_ = true;
}

void Autoplayer::Release(engine::Input& input) {
  input.SetPointer(engine::PointerSource::Script, false);
  holding_ = false;
}

void Autoplayer::Look(const engine::Scene& scene) {
  if (sight_.scene == &scene && sight_.stamp == scene.StructureStamp()) return;
  const engine::Object* oldRoad = sight_.road;
  const uint64_t oldRoadStamp = sight_.roadStamp;
  std::vector<Sight::Volume> volumes = std::move(sight_.colliders);
  sight_ = Sight{};
  sight_.scene = &scene;
  sight_.stamp = scene.StructureStamp();
  sight_.buttons.resize(std::size(kButtons));
  sight_.runner = scene.Find("Player");
  sight_.reaper = scene.Find("Reaper");
  sight_.mask = scene.Find("Image_AbilityMask");
  sight_.gauge = scene.Find("Image_AbilityGauge");
  for (size_t i = 0; i < std::size(kButtons); ++i) engine::FindButtons(scene, kButtons[i], sight_.buttons[i]);
  sight_.road = scene.FindPath("Road/Obstruction");
  if (!sight_.road) return;
  sight_.roadStamp = sight_.road->TreeStamp();
  // The road's volumes stay as they were unless something under it changed
  // (a word popping up elsewhere leaves them be).
  if (sight_.road == oldRoad && sight_.roadStamp == oldRoadStamp) {
    sight_.colliders = std::move(volumes);
    return;
  }
  std::vector<engine::Collider*> colliders;
  sight_.road->GetComponentsInChildren(colliders, /*includeHidden=*/true);
  for (const engine::Collider* c : colliders) {
    Shape shape = Shape::None;
    if (dynamic_cast<const engine::BoxCollider*>(c)) shape = Shape::Box;
    else if (dynamic_cast<const engine::SphereCollider*>(c)) shape = Shape::Sphere;
    else if (dynamic_cast<const engine::CapsuleCollider*>(c)) shape = Shape::Capsule;
    if (shape != Shape::None) sight_.colliders.push_back({c, shape});
  }
}

void Autoplayer::LookAtVolumes() {
  // Where every hitting volume stands this frame, for the questions below.
  volumes_.clear();
  const engine::Object* road = sight_.road;
  if (!road) return;
  for (const Sight::Volume& v : sight_.colliders) {
    const engine::Collider& c = *v.collider;
    if (!c.Enabled() || c.GetObject().Tag() != "Obstruction" || !ShownUnder(c.GetObject(), *road)) continue;
    volumes_.push_back(ColliderBox(c, v.shape));
  }
}

bool Autoplayer::TapButtons(const engine::Scene& scene, engine::Input& input) {
  for (size_t i = 0; i < std::size(kButtons); ++i) {
    const char* name = kButtons[i];
    if (!engine::ButtonClickable(scene, sight_.buttons[i])) continue;
    if (waitingFor_ != name) {
      waitingFor_ = name;
      shownFrames_ = 0;
    }
    if (++shownFrames_ < kButtonDelay) return true;
    if (holding_) {
      // Let go first; the tap comes on a following frame.
      Release(input);
      return true;
    }
    glm::vec2 centre;
    if (!engine::FindButtonCenter(scene, sight_.buttons[i], centre)) return false;
    input.SetPointerPosition(centre);
    input.SetPointer(engine::PointerSource::Script, true);
    input.SetPointer(engine::PointerSource::Script, false);
    waitingFor_.clear();
    return true;
  }
  waitingFor_.clear();
  return false;
}

bool Autoplayer::Danger(float x0, float x1, bool anyHeight) const {
  for (const Box& b : volumes_) {
    if (b.max.x < x0 || b.min.x > x1) continue;
    if (b.max.z < -kLaneHalfWidth || b.min.z > kLaneHalfWidth) continue;
    if (!anyHeight && (b.max.y < 0.0f || b.min.y > kLaneTop)) continue;
    return true;
  }
  return false;
}

void Autoplayer::PlayCarefully(engine::Input& input) {
  const engine::Object* runner = sight_.runner;
  if (!runner) return;
  const float x = runner->Position().x;
  const engine::Object* reaper = sight_.reaper;
  const float gap = reaper ? x - reaper->Position().x : 100.0f;
  const engine::Object* mask = sight_.mask;
  const float used = mask ? mask->LocalScale().y : 0.0f;  // the mask covers the used gauge
  const bool chased = gap < kReaperFlee;
  LookAtVolumes();

  if (holding_) {
    // A hold that no longer runs the runner (after a hit) needs a new press.
    stuckFrames_ = std::fabs(x - lastX_) < 1e-5f ? stuckFrames_ + 1 : 0;
    // Under an obstacle already: running on is the way out.
    const bool committed = Danger(x - kBodyHalf, x + kBodyHalf, /*anyHeight=*/true);
    const bool blocked = Danger(x - kBodyHalf, x + kLookAhead, false);
    const bool tired = used > 0.85f && gap > 2.0f * kReaperFlee &&
                       !Danger(x - 1.5f, x + 1.5f, /*anyHeight=*/true);
    if (stuckFrames_ > 20 || (!committed && ((blocked && !chased) || tired))) {
      refilling_ = tired;
      stuckFrames_ = 0;
      Release(input);
    }
  } else {
    bool go = !Danger(x - kBodyHalf, x + kClearAhead, false);
    if (refilling_ && used > 0.3f && gap > 2.0f * kReaperFlee) go = false;
    if (chased) go = true;
    if (go) {
      refilling_ = false;
      Press(input);
    }
  }
  lastX_ = x;
}

void Autoplayer::Feed(const engine::Scene& scene, engine::Input& input) {
  screen_ = scene.ScreenSize();
  Look(scene);
  if (TapButtons(scene, input)) return;
  const bool playing = Shown(sight_.gauge);
  if (!playing) {
    if (holding_) Release(input);
    return;
  }
  if (holdThrough_) {
    if (!holding_) Press(input);
    return;
  }
  PlayCarefully(input);
}

}  // namespace game
