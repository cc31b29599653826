// ContOccluderFade: obstacle parts between the camera and the runner turn see-through.
//
// On the main camera. Every frame it casts two sight lines from the camera to
// the runner ("Player"), one to the hips and one to the head. A drawn part of
// an obstacle (under "Road/Obstruction") that a line passes through fades,
// and with it every part of the same body: the parts under the nearest
// ancestor tagged "Obstruction" (a moving part that hurts, with the bands,
// faces and spikes drawn on it) fade as one, so a body never shows some parts
// solid and others ghosted. A body that hurts fades only to DANGER_ALPHA, so
// the danger stays readable while the runner shows through; other parts
// (frames, rails, posts, tracks) each fade on their own to FADED_ALPHA.
// Whatever no line passes through comes back to solid. Each change takes
// FADE_SECONDS of frame time. The lines stop NEAR_RUNNER short of the runner,
// so what is about to touch it stays solid.
//
// Presentation only: it changes each renderer's fade (engine MeshRenderer),
// never a collider, a position or anything a rule reads.
//
// Cheap by default: the objects and parts under the obstacles are listed
// once, and again only when their tree changes (Object::TreeStamp). Each
// frame one walk down that list bounds every group (an obstacle with all
// under it) by a sphere, from the local transforms alone; only the parts of
// a group whose sphere may meet the box around the sight lines are looked
// at, and only those whose world box (read again when the object's
// ChangeStamp moves) meets it get the exact test. Spheres and boxes are
// grown by `clearMargin` and a share of the distance from the origin, far
// more than rounding, so the fades are the full test's, part for part and
// frame for frame; `fullTest` runs the full test on every part, to check that.
//
// Not here: the drawing of faded parts (the renderer blends them).
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"

namespace engine {
class Object;
}

namespace game {

class ContOccluderFade final : public engine::Component {
 public:
  static constexpr float FADED_ALPHA = 0.3f;
  static constexpr float DANGER_ALPHA = 0.6f;  // a body that hurts
  static constexpr float FADE_SECONDS = 0.2f;
  static constexpr float NEAR_RUNNER = 1.0f;  // world units
  // World units a part's box is grown by before it is ruled clear of the
  // sight lines unseen; far more than the exact test's rounding.
  static constexpr float CLEAR_MARGIN = 0.05f;

  // Every part by its exact shape every frame (the plain test the quick one
  // must agree with); false: only the parts near the sight lines.
  bool fullTest = false;
  // The margin of the quick test, world units (tests narrow it to see a wrong one fail).
  float clearMargin = CLEAR_MARGIN;

  // Whether the segment from a to b passes through the drawn mesh of r (its
  // shape under its world transform: boxes by their bounds, spheres,
  // cylinders and rings by their round surfaces; cones and quads by bounds).
  // A part scaled to zero on an axis, itself or through a parent, has no
  // volume: it blocks nothing.
  static bool Blocks(const engine::MeshRenderer& r, const glm::vec3& a, const glm::vec3& b);
  // Half extents of each built-in mesh around its centre (mesh_renderer.h).
  static glm::vec3 HalfExtents(engine::MeshShape shape);
  // The body r fades with: its nearest ancestor tagged "Obstruction" below
  // `obstacles`, else null (r fades on its own).
  static const engine::Object* BodyOf(const engine::MeshRenderer& r, const engine::Object& obstacles);

  void Update() override;

 private:
  // An object under the obstacles, in the order of a walk down the tree.
  struct Node {
    const engine::Object* object;
    int parent;  // index into nodes_; -1: the top of its group
  };
  // How far a node's subtree may reach, read down the tree each frame.
  struct Reach {
    float offset;    // bound on the distance of its origin from its group's origin
    float scale;     // bound on how much its world matrix stretches a length
    float minScale;  // product of its smallest scales down the tree
    bool shown;      // no hidden object between it and the obstacles
  };
  // One object directly under the obstacles with everything under it: a
  // sphere around it rules out all its parts at once.
  struct Group {
    int node;      // its top
    size_t first;  // its parts: parts_[first, end)
    size_t end = 0;
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
    bool near = false;  // this frame: the sphere may meet a sight line
  };
  // A drawn part under the obstacles.
  struct Part {
    engine::MeshRenderer* renderer;
    int node;   // -1: on the obstacles themselves (in no group, never ruled out unseen)
    int group;  // -1 as for node
    int body;   // index into bodyBlocked_; -1: fades on its own
    // Its world box, read when the object's ChangeStamp was `stamp` (0:
    // never) and its mesh `shape`; a flat, sheared or not finite transform
    // is always tested exactly (its box says too little).
    uint64_t stamp = 0;
    engine::MeshShape shape = engine::MeshShape::Cube;
    glm::vec3 lo{0.0f}, hi{0.0f};
    bool alwaysExact = false;
    bool shown = false;     // this frame: no hidden object between it and the obstacles
    bool blocking = false;  // this frame: a sight line passes through it
  };

  // Sight lines of this frame: from the camera to each end.
  struct Sight {
    glm::vec3 eye{0.0f};
    glm::vec3 ends[2];
    int lines = 0;
  };

  void FadeEveryPart(engine::Object& obstacles, const Sight& sight, float dt);
  void FadeNearParts(engine::Object& obstacles, const Sight& sight, float dt);
  // Lists the objects, groups, parts and bodies under the obstacles anew.
  void Gather(engine::Object& obstacles);
  void GatherNode(const engine::Object& object, int parent, int group, const engine::Object& obstacles,
                  std::vector<const engine::Object*>& bodies);
  // Reads the shown flags down the tree and each group's sphere.
  void ReadReach(const engine::Object& obstacles);
  // Moves r's fade one frame towards solid, or towards its faded alpha (a
  // body that hurts, `body`: DANGER_ALPHA; else FADED_ALPHA).
  static void StepFade(engine::MeshRenderer& r, bool faded, bool body, float dt);
  // Reads the part's world box for its object's `stamp`.
  static void ReadBox(Part& part, uint64_t stamp);
  // The scene's obstacles and runner, looked up again when its structure changes.
  void LookUp(engine::Scene& scene);

  // Held past the frame as plain pointers: the stamps they were looked up
  // under promise they are still the answer, and still alive, while they stay put.
  uint64_t sceneStamp_ = 0;  // Scene::StructureStamp for obstacles_ and runner_
  engine::Object* obstacles_ = nullptr;
  const engine::Object* runner_ = nullptr;
  const engine::Object* gathered_ = nullptr;  // the obstacles the lists below were gathered from
  uint64_t gatheredStamp_ = 0;                // their TreeStamp then
  std::vector<Node> nodes_;
  std::vector<Reach> reach_;  // per node, this frame
  std::vector<Group> groups_;
  std::vector<Part> parts_;
  std::vector<char> bodyBlocked_;
};

}  // namespace game
