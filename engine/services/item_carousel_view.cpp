// ItemCarousel: building the ring's figures, locked looks, the pose of the
// ring and its items, placement in front of the camera and tap picking.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/resources.h"
#include "engine/scene/rotation.h"
#include "engine/scene/scene.h"
#include "engine/services/item_carousel.h"
#include "engine/services/item_carousel_internal.h"

namespace engine {

namespace {

using nlohmann::json;
using item_carousel_internal::Wrap180;

// The ring drops this far (world units, in its own frame) and turns this far
// (degrees) while it is out of view; the enter animation brings it up and round.
constexpr float kEnterDrop = 1.2f;
constexpr float kEnterTurn = -90.0f;
// The hop of an unlocked item: its stand grows by this much at the top.
constexpr float kUnlockHopScale = 0.25f;
// Items away from the front are shown this much smaller.
constexpr float kSideScale = 0.8f;
// The padlock's size against the item's.
constexpr float kPadlockScale = 0.7f;
// A tap within this distance (world units, at the item) of an item's middle picks it.
constexpr float kPickRadius = 0.6f;
// Template nesting a copy follows before giving up.
constexpr int kMaxCopyDepth = 8;

float SmoothStep(float t) { return t * t * (3.0f - 2.0f * t); }


// Overshoots a little before settling at 1: the ring pops into place.
float EaseOutBack(float t) {
  constexpr float c1 = 1.70158f;
  constexpr float c3 = c1 + 1.0f;
  const float u = t - 1.0f;
  return 1.0f + c3 * u * u * u + c1 * u * u;
}

std::string TwoDigits(int n) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", n);
  return buffer;
}

bool ShowsOnly(const json& component) {
  if (!component.is_object()) return false;
  const auto type = component.find("type");
  if (type == component.end() || !type->is_string()) return false;
  const std::string& t = type->get_ref<const std::string&>();
  return t == "Figure" || t == "MeshRenderer" || t == "Animator";
}

// A component fit for a figure that only stands there: a Figure's parts lose
// their own components (colliders, tags' controllers), an Animator its
// events (they call the game's operations).
json DisplayComponent(const json& component) {
  json c = component;
  if (auto parts = c.find("parts"); parts != c.end() && parts->is_object()) {
    for (auto& part : parts->items()) {
      if (part.value().is_object()) part.value().erase("components");
    }
  }
  if (auto extras = c.find("extras"); extras != c.end() && extras->is_array()) {
    for (json& extra : *extras) {
      if (extra.is_object()) extra.erase("components");
    }
  }
  if (auto states = c.find("states"); states != c.end() && states->is_array()) {
    for (json& state : *states) {
      if (state.is_object()) state.erase("events");
    }
  }
  return c;
}

// `source` with only what shows (ShowsOnly), its "template" references
// expanded the way the loader does (the inner copy first, then the outer
// object's fields, components and children on top). False with `why` set on
// a fault.
bool DisplayCopy(Resources& resources, const json& source, json& out, int depth, std::string& why) {
  if (depth > kMaxCopyDepth) {
    why = "templates nest too deep";
    return false;
  }
  if (!source.is_object()) {
    why = "expected an object";
    return false;
  }
  json result = json::object();
  if (auto inner = source.find("template"); inner != source.end()) {
    if (!inner->is_string()) {
      why = "field 'template': expected a template path";
      return false;
    }
    Error error;
    const json* t = resources.LoadJson(inner->get<std::string>(), &error);
    if (!t) {
      why = error.Message();
      return false;
    }
    if (!DisplayCopy(resources, *t, result, depth + 1, why)) return false;
  }
  for (const char* key : {"name", "tag", "active", "position", "rotation", "scale"}) {
    if (auto v = source.find(key); v != source.end()) result[key] = *v;
  }
  if (auto comps = source.find("components"); comps != source.end() && comps->is_array()) {
    if (!result.contains("components")) result["components"] = json::array();
    for (const json& c : *comps) {
      if (ShowsOnly(c)) result["components"].push_back(DisplayComponent(c));
    }
  }
  if (auto children = source.find("children"); children != source.end() && children->is_array()) {
    if (!result.contains("children")) result["children"] = json::array();
    for (const json& child : *children) {
      json copy;
      if (!DisplayCopy(resources, child, copy, depth, why)) return false;
      result["children"].push_back(std::move(copy));
    }
  }
  out = std::move(result);
  return true;
}

// The child of a template object by path of names ("Look03", "Body/Arm"), or null.
const json* FindChildJson(const json& object, std::string_view path) {
  const json* at = &object;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    const auto children = at->find("children");
    if (children == at->end() || !children->is_array()) return nullptr;
    const json* found = nullptr;
    for (const json& child : *children) {
      const auto n = child.is_object() ? child.find("name") : child.end();
      if (child.is_object() && n != child.end() && n->is_string() && n->get_ref<const std::string&>() == name) {
        found = &child;
        break;
      }
    }
    if (!found) return nullptr;
    at = found;
  }
  return at;
}

MeshRenderer& AddShape(Object& parent, const char* name, MeshShape shape, const glm::vec3& position,
                       const glm::vec3& rotation, const glm::vec3& scale, const glm::vec4& color) {
  Object& o = parent.GetScene().CreateObject(name, &parent);
  o.SetLocalPosition(position);
  o.SetLocalEulerAngles(rotation);
  o.SetLocalScale(scale);
  MeshRenderer& r = o.AddComponent<MeshRenderer>();
  r.shape = shape;
  r.SetColor(color);
  r.castShadows = false;  // the ring floats before the camera, not over the ground
  return r;
}

}  // namespace

void ItemCarousel::Rebuild() {
  Scene& scene = GetScene();
  if (Object* old = scene.Resolve(ring_)) scene.Remove(*old);
  views_.assign(items.size(), ItemView{});
  Object& ring = scene.CreateObject("Ring", &GetObject());
  ring.SetActive(open || openAmount_ > 0.0f);
  ring_ = ring.Handle();
  for (int i = 0; i < static_cast<int>(items.size()); ++i) BuildItem(ring, i);
  WritePose();
}

void ItemCarousel::BuildItem(Object& ring, int index) {
  Scene& scene = GetScene();
  ItemView& view = views_[index];
  Object& item = scene.CreateObject("Item" + TwoDigits(index), &ring);
  items[index].object = item.Handle();
  Object& stand = scene.CreateObject("Stand", &item);
  view.stand = stand.Handle();
  CopyFigure(stand, index, view);
  BuildPadlock(item, view);
  ApplyLook(index);
}

bool ItemCarousel::CopyFigure(Object& stand, int index, ItemView& view) {
  const CarouselItem& item = items[index];
  const std::string& path = item.figureTemplate.empty() ? figureTemplate : item.figureTemplate;
  if (path.empty()) return false;  // nothing to show: the place stays empty
  std::string child = item.figureChild;
  if (child.empty() && !childPrefix.empty()) child = childPrefix + TwoDigits(index);
  const std::string where = GetObject().Path() + ": item " + std::to_string(index);

  Resources& resources = GetScene().GetResources();
  Error error;
  const json* t = resources.LoadJson(path, &error);
  if (!t) {
    LOG_ERROR("%s: %s", where.c_str(), error.Message().c_str());
    return false;
  }
  const json* source = child.empty() ? t : FindChildJson(*t, child);
  if (!source) {
    LOG_ERROR("%s: template %s has no child '%s'; the item shows no figure", where.c_str(), path.c_str(),
              child.c_str());
    return false;
  }
  json copy;
  std::string why;
  if (!DisplayCopy(resources, *source, copy, 0, why)) {
    LOG_ERROR("%s: %s: %s", where.c_str(), path.c_str(), why.c_str());
    return false;
  }
  // Its place in its template means nothing here; it stands on the ring.
  copy["name"] = "Figure";
  copy["active"] = true;
  copy.erase("position");
  copy.erase("rotation");
  Object* figure = resources.InstantiateJson(GetScene(), copy, path, &stand, &error);
  if (!figure) {
    LOG_ERROR("%s: %s", where.c_str(), error.Message().c_str());
    return false;
  }

  std::vector<MeshRenderer*> renderers;
  figure->GetComponentsInChildren(renderers, /*includeHidden=*/true);
  float low = std::numeric_limits<float>::max();
  float high = std::numeric_limits<float>::lowest();
  for (MeshRenderer* r : renderers) {
    r->castShadows = false;
    view.parts.push_back(r->GetObject().Handle());
    view.partColours.push_back(r->Color());
    const float y = stand.InverseTransformPoint(r->GetObject().Position()).y;
    low = std::min(low, y);
    high = std::max(high, y);
  }
  if (!renderers.empty()) view.centreHeight = 0.5f * (low + high);

  if (!idleState.empty()) {
    std::vector<Animator*> animators;
    figure->GetComponentsInChildren(animators, /*includeHidden=*/true);
    for (Animator* a : animators) {
      if (a->HasState(idleState)) a->Play(idleState);
    }
  }
  return true;
}

void ItemCarousel::BuildPadlock(Object& item, ItemView& view) {
  // A padlock of primitives: a block, a shackle standing on it, a keyhole
  // facing the camera (the item's +z faces out of the ring).
  Object& lock = GetScene().CreateObject("Padlock", &item);
  lock.SetLocalPosition(padlockPosition * itemScale);
  lock.SetLocalScale(glm::vec3(itemScale * kPadlockScale));
  AddShape(lock, "Body", MeshShape::Cube, {0, 0, 0}, {0, 0, 0}, {0.34f, 0.28f, 0.12f}, padlockColor);
  AddShape(lock, "Shackle", MeshShape::Torus, {0, 0.13f, 0}, {90, 0, 0}, glm::vec3(0.26f),
           {0.85f, 0.85f, 0.9f, 1.0f});
  AddShape(lock, "Keyhole", MeshShape::Cylinder, {0, -0.02f, 0.062f}, {90, 0, 0}, {0.07f, 0.01f, 0.07f},
           {0.1f, 0.08f, 0.05f, 1.0f});
  view.padlock = lock.Handle();
}

void ItemCarousel::ApplyLook(int index) {
  if (index < 0 || index >= static_cast<int>(views_.size()) || index >= static_cast<int>(items.size())) return;
  const ItemView& view = views_[index];
  const bool locked = items[index].locked;
  Scene& scene = GetScene();
  for (size_t k = 0; k < view.parts.size(); ++k) {
    Object* o = scene.Resolve(view.parts[k]);
    MeshRenderer* r = o ? o->GetComponent<MeshRenderer>() : nullptr;
    if (!r) continue;
    const glm::vec4& own = view.partColours[k];
    // A silhouette: every part the same dark colour, keeping its transparency.
    r->SetColor(locked ? glm::vec4(glm::vec3(lockedColor), own.a) : own);
  }
  if (Object* lock = scene.Resolve(view.padlock)) lock->SetActive(locked);
}

void ItemCarousel::WritePose() {
  Scene& scene = GetScene();
  Object* ring = scene.Resolve(ring_);
  if (!ring) return;
  const float rise = SmoothStep(openAmount_);
  const float pop = std::max(0.001f, EaseOutBack(openAmount_));
  // The front item's place is fixed (`distance` ahead, `lift` up); the ring
  // leans back about it, its centre beyond it, so its far side shows higher.
  const glm::quat lean = EulerToQuat({-tilt, 0.0f, 0.0f});
  const glm::vec3 front{0.0f, lift - (1.0f - rise) * kEnterDrop, distance};
  ring->SetLocalPosition(front + lean * glm::vec3(0.0f, 0.0f, radius * pop));
  ring->SetLocalRotation(lean * EulerToQuat({0.0f, (1.0f - rise) * kEnterTurn, 0.0f}));
  ring->SetLocalScale(glm::vec3(pop));
  for (size_t i = 0; i < items.size() && i < views_.size(); ++i) {
    Object* item = scene.Resolve(items[i].object);
    if (!item) continue;
    // Item i sits `theta` round from the front (ring-local -z, towards the
    // camera), positive to the right, and faces out of the ring.
    const float theta = static_cast<float>(i) * Step() - angle_;
    const float rad = glm::radians(theta);
    item->SetLocalPosition({radius * std::sin(rad), 0.0f, -radius * std::cos(rad)});
    item->SetLocalRotation(EulerToQuat({0.0f, 180.0f - theta, 0.0f}));
    if (Object* stand = scene.Resolve(views_[i].stand)) {
      // Items grow as they come to the front: the one in front stands out.
      const float frontness = std::clamp(1.0f - std::fabs(Wrap180(theta)) / Step(), 0.0f, 1.0f);
      const float size = kSideScale + (1.0f - kSideScale) * frontness;
      stand->SetLocalRotation(EulerToQuat({0.0f, views_[i].yaw, 0.0f}));
      stand->SetLocalScale(glm::vec3(itemScale * size * (1.0f + kUnlockHopScale * UnlockHop(views_[i]))));
    }
  }
}

Camera* ItemCarousel::MainCamera() {
  Scene& scene = GetScene();
  if (Object* o = scene.Resolve(camera_); o && o->ActiveInHierarchy()) {
    if (Camera* c = o->GetComponent<Camera>(); c && c->Enabled()) return c;
  }
  Camera* c = Camera::Main(scene);
  camera_ = c ? c->GetObject().Handle() : ObjectHandle{};
  return c;
}

void ItemCarousel::FollowCamera() {
  const Camera* camera = MainCamera();
  if (!camera) return;
  const Object& eye = camera->GetObject();
  Object& self = GetObject();
  self.SetPosition(eye.Position());
  self.SetRotation(eye.Rotation());
}

int ItemCarousel::PickItem(const glm::vec2& pixel) {
  const Camera* camera = MainCamera();
  Scene& scene = GetScene();
  const Object* ring = scene.Resolve(ring_);
  if (!camera || !ring || !ring->ActiveInHierarchy()) return -1;
  const glm::ivec2 screen = scene.ScreenSize();
  const glm::vec3 right = camera->GetObject().Right();
  const float reach = kPickRadius * itemScale * ring->LossyScale().x;
  int best = -1;
  float bestDepth = std::numeric_limits<float>::max();
  for (size_t i = 0; i < items.size() && i < views_.size(); ++i) {
    const Object* item = scene.Resolve(items[i].object);
    if (!item) continue;
    const glm::vec3 middle = item->TransformPoint({0.0f, views_[i].centreHeight * itemScale, 0.0f});
    const glm::vec3 at = camera->WorldToScreenPoint(middle, screen);
    if (at.z <= 0.0f) continue;
    const glm::vec3 edge = camera->WorldToScreenPoint(middle + right * reach, screen);
    const float radiusPx = glm::length(glm::vec2(edge) - glm::vec2(at));
    // The nearest of the items under the finger: the front one hides the back.
    if (glm::length(pixel - glm::vec2(at)) <= radiusPx && at.z < bestDepth) {
      best = static_cast<int>(i);
      bestDepth = at.z;
    }
  }
  return best;
}

}  // namespace engine
