/*
 * Measures the user interface a scene shows and describes in words where texts and buttons collide
 * or leave their place. Collect walks every shown canvas and yields the visible elements with
 * their boxes and, for texts, the bounds of the drawn glyphs, all in screen pixels. Faults drops
 * what is ignored or hidden behind a full-screen image, tests each remaining element against the
 * screen and its own box, and then compares them in pairs. Texts are measured with the font opened
 * at construction; without a font the list is empty.
 */
#include "tests/support/layout_audit.h"

#include <algorithm>
#include <cstdio>

#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_system.h"

namespace game {

namespace {

constexpr float kSlack = 1.0f;  // screen pixels: rounding of glyph placement

// Separate rectangles give a negative width or height and count as 0. So does a touch no deeper
// than the slack: a strip of 40 by 0.8 pixels is no overlap.
float OverlapArea(const engine::ScreenRect& a, const engine::ScreenRect& b) {
  const float w = std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x);
  const float h = std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y);
  return w > kSlack && h > kSlack ? w * h : 0.0f;
}

bool Holds(const engine::ScreenRect& outer, const engine::ScreenRect& inner) {
  return inner.min.x >= outer.min.x - kSlack && inner.min.y >= outer.min.y - kSlack &&
         inner.max.x <= outer.max.x + kSlack && inner.max.y <= outer.max.y + kSlack;
}

// An object is not its own ancestor, since the climb starts at the parent.
bool IsAncestor(const engine::Object* a, const engine::Object* b) {
  for (const engine::Object* o = b ? b->Parent() : nullptr; o; o = o->Parent()) {
    if (o == a) return true;
  }
  return false;
}

std::string Describe(const engine::ScreenRect& r) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "(%.0f,%.0f)-(%.0f,%.0f)", r.min.x, r.min.y, r.max.x, r.max.y);
  return buffer;
}

// The alpha that counts is the product with the groups above: 0.1 in a group at 0.1 gives 0.01 and
// is treated as invisible.
bool Visible(const engine::Graphic* g, float groupAlpha) {
  return g && g->Enabled() && g->color.a * groupAlpha > 0.02f;
}

}  // namespace

LayoutAudit::LayoutAudit() {
  std::string error;
  font_ = engine::Font::Open(engine::FindDefaultFontFile(), &error);
  if (!font_) std::fprintf(stderr, "layout audit: no font: %s\n", error.c_str());
}

LayoutAudit::~LayoutAudit() = default;

std::vector<AuditElement> LayoutAudit::Collect(const engine::Scene& scene) const {
  std::vector<AuditElement> out;
  const engine::UiSystem* system = scene.GetSystem<engine::UiSystem>();
  if (!system || !font_) return out;
  const glm::ivec2 screen = scene.ScreenSize();
  for (const engine::Canvas* canvas : system->ShownCanvases()) {
    const float k = canvas->ScaleFor(screen);
    struct Walker {
      const LayoutAudit& audit;
      const engine::Canvas& canvas;
      float k;
      float height;
      std::vector<AuditElement>& out;
      void Walk(const engine::Object& o, const engine::UiLayout& parent, const std::string& path, bool root,
                float groupAlpha) {
        // The root is exempt because it carries a Canvas itself and would end the walk at once.
        // Further down, a Canvas ends the branch, so its elements are not measured with this
        // canvas's scale and order.
        if (!root && (!o.ActiveSelf() || o.PendingRemoval() || o.GetComponent<engine::Canvas>())) return;
        // groupAlpha is passed by value, so the product reaches the children but not the siblings.
        // Two nested groups at 0.5 leave 0.25.
        if (const engine::UiGroup* g = o.GetComponent<engine::UiGroup>(); g && g->Enabled()) groupAlpha *= g->alpha;
        const engine::UiLayout layout =
            root ? parent
                 : engine::LayoutChild(parent, o.GetComponent<engine::RectTransform>(), glm::vec2(o.LocalPosition()),
                                       glm::vec2(o.LocalScale()));
        const std::string here = path.empty() ? o.Name() : path + "/" + o.Name();
        const engine::Text* text = o.GetComponent<engine::Text>();
        const engine::Image* image = o.GetComponent<engine::Image>();
        const engine::Button* button = o.GetComponent<engine::Button>();
        const bool shownText = Visible(text, groupAlpha) && !text->GetText().empty();
        const bool shownImage = Visible(image, groupAlpha);
        const bool shownButton = button && button->Enabled();
        if (!root && (shownText || shownImage || shownButton)) {
          AuditElement e;
          e.object = &o;
          e.path = here;
          e.rect = engine::ToScreen(layout, k, height);
          // Elements without text keep their box as ink.
          e.ink = e.rect;
          e.text = shownText;
          e.image = shownImage;
          e.button = shownButton;
          const engine::Graphic* g = text ? static_cast<const engine::Graphic*>(text) : image;
          e.alpha = (g ? g->color.a : 1.0f) * groupAlpha;
          e.canvasOrder = canvas.sortingOrder;
          if (shownText) {
            std::vector<engine::GlyphQuad> glyphs;
            engine::LayoutText(*audit.font_, *text, layout.boxMin, layout.boxMax, k, glyphs, canvas.FontScaleFor(text->fontSize));
            if (!glyphs.empty()) {
              // The bounds start inside out, so the first glyph sets both corners.
              glm::vec2 lo(1e9f), hi(-1e9f);
              for (const engine::GlyphQuad& q : glyphs) {
                lo = glm::min(lo, q.min);
                hi = glm::max(hi, q.max);
              }
              // Only the box is replaced in the copy; everything else in the layout stays, so
              // glyphs and box reach the screen by the same conversion.
              engine::UiLayout ink = layout;
              ink.boxMin = lo;
              ink.boxMax = hi;
              e.ink = engine::ToScreen(ink, k, height);
            } else {
              e.text = false;  // only blanks
            }
          }
          // An element that held only blanks is still added. If it has no image or button either,
          // no check reports it.
          out.push_back(e);
        }
        for (const engine::Object* child : o.Children()) Walk(*child, layout, here, false, groupAlpha);
      }
    };
    Walker walker{*this, *canvas, k, static_cast<float>(screen.y), out};
    walker.Walk(canvas->GetObject(), engine::CanvasLayout(canvas->SizeFor(screen)), "", true, 1.0f);
  }
  return out;
}

std::vector<std::string> LayoutAudit::Faults(const engine::Scene& scene, const std::set<std::string>& ignore) const {
  std::vector<AuditElement> all = Collect(scene);
  all.erase(std::remove_if(all.begin(), all.end(),
                           [&](const AuditElement& e) {
                             // The climb covers the element and all its ancestors, so naming a
                             // panel leaves out everything inside it.
                             for (const engine::Object* o = e.object; o; o = o->Parent()) {
                               if (ignore.count(o->Name())) return true;
                             }
                             return false;
                           }),
            all.end());
  std::vector<std::string> faults;
  const glm::vec2 screen(scene.ScreenSize());
  const engine::ScreenRect whole{{0.0f, 0.0f}, screen};
  // A canvas with an opaque image over the whole screen hides every canvas below it.
  int coveredBelow = -1000000;
  for (const AuditElement& e : all) {
    const engine::Image* image = e.object->GetComponent<engine::Image>();
    // The highest such canvas wins: with covers at orders 10 and 20, everything below 20 is
    // dropped. Elements on the covering canvas itself stay, because the comparison that follows is
    // strict.
    if (e.image && image->color.a >= 0.9f && Holds(e.rect, whole)) coveredBelow = std::max(coveredBelow, e.canvasOrder);
  }
  all.erase(std::remove_if(all.begin(), all.end(), [&](const AuditElement& e) { return e.canvasOrder < coveredBelow; }),
            all.end());
  for (const AuditElement& e : all) {
    // Backgrounds may bleed past the edges; texts and buttons must be on screen.
    if ((e.text || e.button) && !Holds(whole, e.rect)) {
      faults.push_back(e.path + " " + Describe(e.rect) + " leaves the screen " + Describe(whole));
    }
    // A text can be wholly on screen and still spill out of its own box, so this is tested
    // separately.
    if (e.text && !Holds(e.rect, e.ink)) {
      faults.push_back(e.path + " text ink " + Describe(e.ink) + " leaves its box " + Describe(e.rect));
    }
  }
  for (size_t i = 0; i < all.size(); ++i) {
    for (size_t j = i + 1; j < all.size(); ++j) {
      const AuditElement& a = all[i];
      const AuditElement& b = all[j];
      // A parent and what it contains are meant to overlap, such as a button and its label.
      if (IsAncestor(a.object, b.object) || IsAncestor(b.object, a.object)) continue;
      const char* why = nullptr;
      if (a.text && b.text) {
        if (OverlapArea(a.ink, b.ink) > 0.0f) why = "texts overlap";
      } else {
        // A button over something it does not hold, or an icon over part of a text or a button.
        for (int turn = 0; turn < 2 && !why; ++turn) {
          // Each pair is tried both ways round. An image that holds the whole of the other element
          // passes as its backdrop: (0,0)-(100,100) behind ink (20,20)-(60,40) is accepted, but an
          // image starting at x = 40 cuts through that ink and is reported. A button gets no such
          // allowance.
          const AuditElement& x = turn == 0 ? a : b;  // the covering one
          const AuditElement& y = turn == 0 ? b : a;
          if (!(y.text || y.button)) continue;
          // A text counts by its glyphs, so something may reach into the empty margin of its box.
          const engine::ScreenRect& yr = y.text ? y.ink : y.rect;
          if (OverlapArea(x.rect, yr) <= 0.0f) continue;
          if (x.button) why = "a button covers another element";
          else if (x.image && !x.text && !Holds(x.rect, yr)) why = "an image covers part of an element";
        }
      }
      // The rectangles printed are ink for texts and boxes for the rest.
      if (why) faults.push_back(std::string(why) + ": " + a.path + " " + Describe(a.text ? a.ink : a.rect) + " and " +
                                b.path + " " + Describe(b.text ? b.ink : b.rect));
    }
  }
  return faults;
}

}  // namespace game
