// The walk over a canvas's elements in drawing order (ui_internal.h).
#include "engine/scene/object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_internal.h"

namespace engine::ui_internal {

namespace {

// Holds what stays the same during one walk, while layout and tint go down the recursion as
// arguments. It keeps references to the canvas and the callback, so it must not outlive the
// WalkCanvas call.
struct Walk {
  const Canvas& canvas;
  float scale;
  float screenHeight;
  bool drawing;
  const std::function<void(const UiNode&)>& visit;

  bool IsShadow(const Object& o) const { return o.Name() == kTextShadowName; }

  void Node(Object& o, const UiLayout& parent, const glm::vec4& parentTint, bool isRoot) {
    // The root skips these tests: it carries the Canvas itself, and the nested-canvas test would
    // end the walk at once.
    if (!isRoot) {
      if (!o.ActiveSelf() || o.PendingRemoval()) return;
      if (o.GetComponent<Canvas>()) return;  // a nested canvas draws on its own
    }
    glm::vec2 localScale = glm::vec2(o.LocalScale());
    glm::vec4 tint = parentTint;
    // Alpha multiplies down the tree: a group at 0.5 inside another at 0.5 leaves its children at
    // 0.25.
    if (const UiGroup* g = o.GetComponent<UiGroup>(); g && g->Enabled()) tint.a *= g->alpha;
    if (drawing) {
      if (const Button* b = o.GetComponent<Button>(); b && b->Enabled()) {
        if (!b->Interactable()) {
          tint.a *= b->disabledAlpha;
        } else if (b->PressedLook()) {
          localScale *= b->pressedScale;
          // Only the colour is multiplied; the alpha gathered from the groups above is kept.
          tint = glm::vec4(glm::vec3(tint) * b->pressedTint, tint.a);
        }
      }
    }
    UiNode node;
    node.object = &o;
    // The root takes the canvas layout as it is, so its own local position and scale have no
    // effect.
    node.layout = isRoot ? parent
                         : LayoutChild(parent, o.GetComponent<RectTransform>(), glm::vec2(o.LocalPosition()),
                                       localScale);
    node.rect = ToScreen(node.layout, scale, screenHeight);
    node.tint = tint;
    // Visits only read: the hierarchy does not change during a walk.
    const std::vector<Object*>& children = o.Children();
    // Shadows go before their parent and the other children after it, so a shadow lies beneath its
    // text. Hit testing reads this order backwards to find the topmost element.
    for (Object* child : children) {
      if (IsShadow(*child)) Node(*child, node.layout, tint, false);
    }
    visit(node);
    for (Object* child : children) {
      if (!IsShadow(*child)) Node(*child, node.layout, tint, false);
    }
  }
};

}  // namespace

void WalkCanvas(const Canvas& canvas, const glm::ivec2& screen, bool drawing,
                const std::function<void(const UiNode&)>& visit) {
  Walk walk{canvas, canvas.ScaleFor(screen), static_cast<float>(screen.y), drawing, visit};
  walk.Node(canvas.GetObject(), CanvasLayout(canvas.SizeFor(screen)), glm::vec4(1.0f), true);
}

}  // namespace engine::ui_internal
