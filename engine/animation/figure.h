// Figure: a character or target built from primitive meshes, no model files.
//
// A figure is a tree of parts. Each part is a joint object named after the
// part (what animation tracks target: "ArmL", "Head") placed relative to its
// parent part, plus, when it has a mesh, a child "Shape" carrying a
// MeshRenderer, offset, turned and sized relative to the joint. Turning a
// joint therefore swings its shape about the joint (an arm about its
// shoulder). Joints are never scaled by the figure, so shapes below them keep
// their proportions.
//
// The standard humanoid rig (humanoid_rig.h), about 1 unit tall with its feet
// at the figure's origin, facing local +z:
//   Body (hips) ── Torso ── Head ── Accessory (top of the head)
//       │              ├── ArmL, ArmR ── Tool (in the right hand)
//       └── LegL, LegR
// Every part has a default shape and colour; Accessory and Tool have none.
//
// Template fields ("Figure" component, on the figure's root object):
//   { "rig": "Humanoid",               default; "none": only "extras"
//     "parts": { "Head":  { "mesh": "sphere", "color": [1, 0.8, 0.6] },
//                "Torso": { "color": [0.2, 0.3, 0.9], "scale": [0.4, 0.34, 0.24] },
//                "Tool":  { "mesh": "cylinder", "color": [0.5, 0.5, 0.5],
//                           "position": [0, 0, 0.3], "rotation": [90, 0, 0],
//                           "scale": [0.05, 0.3, 0.05],
//                           "tag": "Blade", "components": [ { "type": "BoxCollider", ... } ] } },
//     "extras": [ { "name": "Blade", "parent": "Tool", "joint": [0, 0, 0.6],
//                   "mesh": "cone", "color": [0.8, 0.8, 0.9], "scale": [0.2, 0.3, 0.05] } ] }
// Per part (all optional; rig parts start from the rig's defaults):
//   "mesh"      cube | sphere | cylinder | capsule | cone | plane | torus | none
//   "color"     [r, g, b] or [r, g, b, a]
//   "position", "rotation" (Euler degrees), "scale": the shape relative to its joint
//   "joint", "jointRotation": the joint relative to its parent part
//   "tag"       the joint object's tag
//   "components" ordinary template components added to the joint object
// Extras also need "name" and "parent" (a rig part, an earlier extra, or ""
// for the figure's root). MeshRenderer's unlit and castShadows keep their defaults;
// "vivid": true (on the figure) marks every shape vivid (mesh_renderer.h).
//
// Not here: animation (an Animator with "rig": "Humanoid" plays the standard
// clips on these part names), skinning, model files.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"

namespace engine {

struct FigurePart {
  std::string name;       // the joint object's name
  std::string parent;     // parent part's name; "" = the figure's root
  glm::vec3 joint{0.0f};  // joint position relative to the parent part
  glm::vec3 jointRotation{0.0f};
  bool hasMesh = false;
  MeshShape mesh = MeshShape::Cube;
  glm::vec4 color{1.0f};
  glm::vec3 position{0.0f};  // shape relative to the joint
  glm::vec3 rotation{0.0f};
  glm::vec3 scale{1.0f};
  std::string tag;
  nlohmann::json components;  // null or a list of template components
};

struct FigureDescription {
  std::vector<FigurePart> parts;  // parents before children
  bool vivid = false;             // every shape keeps its colour under a screen grade

  // The part of this name, or null.
  const FigurePart* Find(const std::string& name) const;
};

// Reads a figure from its JSON form (fields above). Appends errors; false on any.
bool ParseFigure(const nlohmann::json& j, FigureDescription& out, std::vector<std::string>& errors);

// Builds the parts as children of `root` and wakes their components. Parts
// whose parent is missing are skipped with a logged error.
void BuildFigure(Object& root, const FigureDescription& figure);

class Figure final : public Component {
 public:
  Figure() { SetUpdates(false); }

  void Load(Fields& fields) override;
  // Builds the loaded description (once).
  void Awake() override;

  // Builds `figure` under this object now, if nothing was built yet; returns
  // whether it built. For figures made in code.
  bool Build(const FigureDescription& figure);
  bool Built() const { return built_; }
  const FigureDescription& Description() const { return description_; }

 private:
  FigureDescription description_;
  bool loaded_ = false;
  bool built_ = false;
};

}  // namespace engine
