// LayoutAudit: checks an interface as laid out on a screen of a given size,
// without drawing: every shown element of every shown canvas, the ink of
// every text (its glyphs, laid out with the real font), and the pairs that
// must not overlap.
//
// Faults found:
//   - a text whose ink leaves its own rectangle, or a text or a button that
//     leaves the screen (backgrounds may bleed past the edges);
//   - two texts whose ink overlaps (a text and its own children, such as its
//     "Text_Shadow", excepted);
//   - a text or a button overlapped by a button it does not belong to, or by
//     an image (an icon) that covers it only in part; an image that holds a
//     whole element is its background.
// A canvas with an opaque image over the whole screen (a full-screen
// advertisement) hides the canvases below it, which are then left out.
// Elements named in `ignore` (object names) are left out (the fade overlay,
// a full-screen backdrop whose edges are wider than any screen on purpose).
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/rect_transform.h"

namespace engine {
class Font;
class Object;
class Scene;
}  // namespace engine

namespace game {

struct AuditElement {
  const engine::Object* object = nullptr;
  std::string path;            // canvas name / ... / object name
  engine::ScreenRect rect;     // its box on screen
  engine::ScreenRect ink;      // texts: the glyphs' bounds; others: the box
  bool text = false, button = false, image = false;
  float alpha = 1.0f;          // drawn alpha: its colour's times its groups' (ui_group.h)
  int canvasOrder = 0;
};

class LayoutAudit {
 public:
  LayoutAudit();
  ~LayoutAudit();
  bool Ok() const { return font_ != nullptr; }

  // Every shown element of the scene's shown canvases at the scene's screen size.
  std::vector<AuditElement> Collect(const engine::Scene& scene) const;
  // The faults of the scene as it is laid out now, one line each.
  std::vector<std::string> Faults(const engine::Scene& scene, const std::set<std::string>& ignore = {}) const;

 private:
  std::unique_ptr<engine::Font> font_;
};

}  // namespace game
