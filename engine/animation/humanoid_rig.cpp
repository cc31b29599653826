/*
 * Holds the default humanoid as constant data: a list of parts built in code, and looping clips
 * written as JSON and read by the parser that content states use. Both are made on first use and
 * then kept unchanged, so callers can hold references to them. Clip tracks find their joints by
 * part name, so a part renamed in the list must be renamed in the clips too.
 */
#include "engine/animation/humanoid_rig.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine {

namespace {

constexpr glm::vec4 kSkin{1.0f, 0.84f, 0.7f, 1.0f};
constexpr glm::vec4 kShirt{0.25f, 0.45f, 0.85f, 1.0f};
constexpr glm::vec4 kTrousers{0.2f, 0.2f, 0.3f, 1.0f};

// Gives a bare joint: hasMesh stays false, so BuildFigure creates no shape for it unless content
// names a mesh.
FigurePart Part(const char* name, const char* parent, glm::vec3 joint) {
  FigurePart p;
  p.name = name;
  p.parent = parent;
  p.joint = joint;
  return p;
}

FigurePart Shaped(FigurePart p, MeshShape mesh, glm::vec4 color, glm::vec3 position, glm::vec3 scale) {
  p.hasMesh = true;
  p.mesh = mesh;
  p.color = color;
  p.position = position;
  p.scale = scale;
  return p;
}

// Every track is relative to the rest pose, so figures that move a joint
// (longer legs, a tool arm held out) keep their build under the clips.
// Keys: [time, x, y, z]; rotations in degrees.
const char* const kHumanoidStates = R"json([
  { "name": "Idle", "length": 2, "loop": true, "blendIn": 0.2,
    "tracks": [
      { "path": "Body", "property": "position", "relative": true, "interp": "smooth",
        "keys": [[0, 0, 0, 0], [1, 0, 0.015, 0], [2, 0, 0, 0]] },
      { "path": "Head", "property": "rotation", "relative": true, "interp": "smooth",
        "keys": [[0, 0, 0, 0], [1, -3, 0, 0], [2, 0, 0, 0]] },
      { "path": "ArmL", "property": "rotation", "relative": true, "interp": "smooth",
        "keys": [[0, 0, 0, -4], [1, 0, 0, -7], [2, 0, 0, -4]] },
      { "path": "ArmR", "property": "rotation", "relative": true, "interp": "smooth",
        "keys": [[0, 0, 0, 4], [1, 0, 0, 7], [2, 0, 0, 4]] } ] },

  { "name": "Walk", "length": 1, "loop": true, "blendIn": 0.15,
    "tracks": [
      { "path": "Body", "property": "position", "relative": true, "interp": "smooth",
        "keys": [[0, 0, 0, 0], [0.25, 0, 0.02, 0], [0.5, 0, 0, 0], [0.75, 0, 0.02, 0], [1, 0, 0, 0]] },
      { "path": "LegL", "property": "rotation", "relative": true, "interp": "smooth",
        "keys": [[0, -25, 0, 0], [0.5, 25, 0, 0], [1, -25, 0, 0]] },
      { "path": "LegR", "property": "rotation", "relative": true, "interp": "smooth",
        "keys": [[0, 25, 0, 0], [0.5, -25, 0, 0], [1, 25, 0, 0]] },
      { "path": "ArmL", "property": "rotation", "relative": true, "interp": "smooth",
        "keys": [[0, 20, 0, -4], [0.5, -20, 0, -4], [1, 20, 0, -4]] },
      { "path": "ArmR", "property": "rotation", "relative": true, "interp": "smooth",
        "keys": [[0, -20, 0, 4], [0.5, 20, 0, 4], [1, -20, 0, 4]] } ] },

  { "name": "Run", "length": 0.5, "loop": true, "blendIn": 0.1,
    "tracks": [
      { "path": "Body", "property": "position", "relative": true, "interp": "smooth",
        "keys": [[0, 0, 0, 0], [0.125, 0, 0.04, 0], [0.25, 0, 0, 0], [0.375, 0, 0.04, 0], [0.5, 0, 0, 0]] },
      { "path": "Torso", "property": "rotation", "relative": true, "keys": [[0, 12, 0, 0]] },
      { "path": "LegL", "property": "rotation", "relative": true, "interp": "smooth",
        "keys": [[0, -45, 0, 0], [0.25, 45, 0, 0], [0.5, -45, 0, 0]] },
      { "path": "LegR", "property": "rotation", "relative": true, "interp": "smooth",
        "keys": [[0, 45, 0, 0], [0.25, -45, 0, 0], [0.5, 45, 0, 0]] },
      { "path": "ArmL", "property": "rotation", "relative": true, "interp": "smooth",
        "keys": [[0, 50, 0, -6], [0.25, -50, 0, -6], [0.5, 50, 0, -6]] },
      { "path": "ArmR", "property": "rotation", "relative": true, "interp": "smooth",
        "keys": [[0, -50, 0, 6], [0.25, 50, 0, 6], [0.5, -50, 0, 6]] } ] }
])json";

}  // namespace

const std::vector<FigurePart>& HumanoidRig() {
  static const std::vector<FigurePart> rig = [] {
    std::vector<FigurePart> parts;
    // Joint positions add up down the tree. The hips are at 0.42, and a leg capsule centred 0.21
    // below them and 0.4 long spans 0.01 to 0.41, just above the ground.
    parts.push_back(Part("Body", "", {0.0f, 0.42f, 0.0f}));
    // The box is centred 0.17 above the hips and is 0.34 high, so it ends where the Head joint
    // sits, at 0.42 + 0.34 = 0.76.
    parts.push_back(Shaped(Part("Torso", "Body", {0, 0, 0}), MeshShape::Cube, kShirt, {0, 0.17f, 0},
                           {0.36f, 0.34f, 0.22f}));
    parts.push_back(Shaped(Part("Head", "Torso", {0, 0.34f, 0}), MeshShape::Sphere, kSkin, {0, 0.15f, 0},
                           glm::vec3(0.3f)));
    // The head's sphere spans 0 to 0.3 above its joint, so this lands on its top, at 0.76 + 0.3 =
    // 1.06.
    parts.push_back(Part("Accessory", "Head", {0, 0.3f, 0}));
    parts.push_back(Shaped(Part("ArmL", "Torso", {-0.23f, 0.3f, 0}), MeshShape::Capsule, kShirt,
                           {0, -0.15f, 0}, {0.1f, 0.16f, 0.1f}));
    parts.push_back(Shaped(Part("ArmR", "Torso", {0.23f, 0.3f, 0}), MeshShape::Capsule, kShirt,
                           {0, -0.15f, 0}, {0.1f, 0.16f, 0.1f}));
    // As a child of ArmR it swings with the arm. At rest it is at 0.42 + 0.3 - 0.3 = 0.42, close
    // to the arm's lower end at 0.41.
    parts.push_back(Part("Tool", "ArmR", {0, -0.3f, 0}));
    parts.push_back(Shaped(Part("LegL", "Body", {-0.1f, 0, 0}), MeshShape::Capsule, kTrousers,
                           {0, -0.21f, 0}, {0.12f, 0.2f, 0.12f}));
    parts.push_back(Shaped(Part("LegR", "Body", {0.1f, 0, 0}), MeshShape::Capsule, kTrousers,
                           {0, -0.21f, 0}, {0.12f, 0.2f, 0.12f}));
    return parts;
  }();
  return rig;
}

const std::vector<AnimatorState>& HumanoidStates() {
  static const std::vector<AnimatorState> states = [] {
    std::vector<AnimatorState> out;
    const nlohmann::json list = nlohmann::json::parse(kHumanoidStates);
    std::vector<std::string> errors;
    for (size_t i = 0; i < list.size(); ++i) {
      AnimatorState s;
      // No rig is passed, so these states cannot start from another one. One that fails to parse
      // is left out and the rest stay usable.
      if (ParseAnimatorState(list[i], "humanoid state " + std::to_string(i + 1), s, errors)) {
        // Without a positive length the clip ends at its last key: keys at 0, 1 and 2 give 2.
        if (s.clip.length <= 0.0f) s.clip.length = s.clip.LastTime();
        out.push_back(std::move(s));
      }
    }
    for (const std::string& e : errors) LOG_ERROR("standard humanoid clips: %s", e.c_str());
    return out;
  }();
  return states;
}

const AnimatorState* FindStandardState(std::string_view clipName) {
  constexpr std::string_view kPrefix = "Humanoid/";
  // substr clamps its count, so a name shorter than the prefix just fails to match. Passing this
  // test also guarantees at least 9 characters, without which the next substr would throw.
  if (clipName.substr(0, kPrefix.size()) != kPrefix) return nullptr;
  const std::string_view name = clipName.substr(kPrefix.size());
  for (const AnimatorState& s : HumanoidStates()) {
    // "Humanoid/Run" leaves "Run", compared exactly. The pointer stays valid because the list does
    // not change once built.
    if (s.name == name) return &s;
  }
  return nullptr;
}

}  // namespace engine
