/*
 * Turns the scene's pointer state into button presses and clicks, and answers where a named button
 * can be tapped. Canvases are kept as handles and resolved on use, and one hit test over the shown
 * ones backs pressing, releasing and the public queries. Step turns pointer edges into Press and
 * Release, which share the handle of the held button between frames. The free functions at the end
 * look buttons up by name and put their centres through that same hit test.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <memory>

#include "engine/input/input.h"
#include "engine/scene/object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_internal.h"

namespace engine {

UiSystem& EnsureUiSystem(Scene& scene) {
  if (UiSystem* system = scene.GetSystem<UiSystem>()) return *system;
  return static_cast<UiSystem&>(scene.AddSystem(std::make_unique<UiSystem>(scene)));
}

void UiSystem::AddCanvas(Canvas& canvas) {
  const ObjectHandle h = canvas.GetObject().Handle();
  // A canvas added twice keeps its first place, which decides drawing order among equal sorting
  // orders.
  if (std::find(canvases_.begin(), canvases_.end(), h) == canvases_.end()) canvases_.push_back(h);
}

void UiSystem::RemoveCanvas(Canvas& canvas) {
  const ObjectHandle h = canvas.GetObject().Handle();
  canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), h), canvases_.end());
}

std::vector<Canvas*> UiSystem::ShownCanvases() const {
  std::vector<Canvas*> shown;
  for (ObjectHandle h : canvases_) {
    Object* o = scene_.Resolve(h);
    Canvas* c = o ? o->GetComponent<Canvas>() : nullptr;
    if (c && c->Shown()) shown.push_back(c);
  }
  // The sort must be stable to keep registration order on ties: A(5), B(0), C(5) gives B, A, C,
  // and HitTest then tries C first.
  std::stable_sort(shown.begin(), shown.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return shown;
}

// Walks canvases and their nodes from last drawn to first, so the first match is the one on top.
// Within a canvas, buttons are tried before plain graphics, so a graphic drawn over a button does
// not block it there.
UiSystem::Hit UiSystem::HitTest(const glm::vec2& pixel) const {
  const glm::ivec2 screen = scene_.ScreenSize();
  const std::vector<Canvas*> canvases = ShownCanvases();
  std::vector<ui_internal::UiNode> nodes;
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    const Canvas& canvas = **it;
    nodes.clear();
    ui_internal::WalkCanvas(canvas, screen, /*drawing=*/false,
                            [&nodes](const ui_internal::UiNode& n) { nodes.push_back(n); });
    // The topmost button under the point takes it, interactable or not.
    // (The rectangle first: most nodes are nowhere near the point.)
    for (auto n = nodes.rbegin(); n != nodes.rend(); ++n) {
      if (!n->rect.Contains(pixel)) continue;
      Button* b = n->object->GetComponent<Button>();
      // A disabled button is passed over and the search goes on beneath it; an enabled but
      // non-interactable one ends the search with no button.
      if (b && b->Enabled()) return Hit{b->Interactable() ? b : nullptr, true};
    }
    // Without this flag, a canvas whose buttons all miss lets the touch through to the canvases
    // below.
    if (!canvas.catchesTouches) continue;
    for (const ui_internal::UiNode& n : nodes) {
      if (!n.rect.Contains(pixel)) continue;
      const Graphic* g = n.object->GetComponent<Graphic>();
      if (g && g->Enabled() && g->raycastTarget) return Hit{nullptr, true};
    }
  }
  return Hit{};
}

Button* UiSystem::ButtonAt(const glm::vec2& pixel) const { return HitTest(pixel).button; }

bool UiSystem::PointerOverUi(const glm::vec2& pixel) const { return HitTest(pixel).swallowed; }

Button* UiSystem::PressedButton() const {
  Object* o = scene_.Resolve(pressed_);
  return o ? o->GetComponent<Button>() : nullptr;
}

// A press that finds no button leaves the handle empty, so the release that follows clicks
// nothing.
void UiSystem::Press(const glm::vec2& pixel) {
  if (Button* old = PressedButton()) old->held_ = old->inside_ = false;
  pressed_ = {};
  if (Button* b = HitTest(pixel).button) {
    pressed_ = b->GetObject().Handle();
    b->held_ = b->inside_ = true;
  }
}

void UiSystem::Release(const glm::vec2& pixel) {
  Button* b = PressedButton();
  // Cleared before the click, so code run by Click already sees no held button and may start from
  // a clean state.
  pressed_ = {};
  if (!b) return;
  b->held_ = b->inside_ = false;
  // Still the button on top under the pointer: a click.
  if (HitTest(pixel).button == b) b->Click();
}

void UiSystem::Step(float dt) {
  (void)dt;
  canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(),
                                 [this](ObjectHandle h) { return scene_.Resolve(h) == nullptr; }),
                  canvases_.end());
  if (!scene_.HasInput()) return;
  const Input& input = scene_.GetInput();
  const glm::vec2 p = input.PointerPosition();
  const bool down = input.GetPointerDown();
  const bool up = input.GetPointerUp();
  // The pointer's state now tells which edge came last: still down means the press did, so the old
  // hold ends before the new one starts.
  if (down && up) {
    // Both edges in one frame: a tap, or a release followed by a new press.
    if (input.GetPointer()) {
      Release(p);
      Press(p);
    } else {
      Press(p);
      Release(p);
    }
  } else if (down) {
    Press(p);
  } else if (up) {
    Release(p);
  }
  if (Button* b = PressedButton()) {
    // Reached when the pointer is up but no release edge cleared the hold: it is dropped without a
    // click.
    if (!input.GetPointer()) {
      b->held_ = b->inside_ = false;
      pressed_ = {};
    } else {
      ScreenRect r;
      // Sliding off only clears the inside flag; the button stays held, so sliding back and
      // releasing on it still clicks.
      b->inside_ = ElementScreenRect(b->GetObject(), scene_.ScreenSize(), r) && r.Contains(p);
    }
  }
}

void FindButtons(const Scene& scene, std::string_view name, std::vector<Button*>& out) {
  out.clear();
  if (name.find('/') != std::string_view::npos) {
    // The slash just found guarantees a non-empty name here, so front() is valid.
    if (name.front() == '/') name.remove_prefix(1);
    if (Object* o = scene.FindPath(name)) {
      if (Button* b = o->GetComponent<Button>()) out.push_back(b);
    }
    return;
  }
  std::vector<Object*> named;
  scene.FindAll(name, named);
  for (Object* o : named) {
    if (Button* b = o->GetComponent<Button>()) out.push_back(b);
  }
}

bool FindButtonCenter(const Scene& scene, const std::vector<Button*>& buttons, glm::vec2& center) {
  const UiSystem* system = scene.GetSystem<UiSystem>();
  bool any = false;
  for (Button* b : buttons) {
    ScreenRect r;
    if (!ElementScreenRect(b->GetObject(), scene.ScreenSize(), r)) continue;
    if (system && system->ButtonAt(r.Center()) == b) {
      center = r.Center();
      return true;
    }
    // Fallback when no centre hits its own button: the first one with a screen rectangle. If none
    // has one, the output is left untouched.
    if (!any) center = r.Center();
    any = true;
  }
  return any;
}

// Only centres are tested, so a button covered there counts as not clickable even if its edges are
// free.
bool ButtonClickable(const Scene& scene, const std::vector<Button*>& buttons) {
  const UiSystem* system = scene.GetSystem<UiSystem>();
  if (!system) return false;
  for (Button* b : buttons) {
    // A hit test finds only enabled, interactable buttons on shown objects:
    // the others need none.
    if (!b->Enabled() || !b->Interactable() || !b->GetObject().ActiveInHierarchy()) continue;
    ScreenRect r;
    if (ElementScreenRect(b->GetObject(), scene.ScreenSize(), r) && system->ButtonAt(r.Center()) == b) return true;
  }
  return false;
}

bool FindButtonCenter(const Scene& scene, std::string_view name, glm::vec2& center) {
  std::vector<Button*> buttons;
  FindButtons(scene, name, buttons);
  return FindButtonCenter(scene, buttons, center);
}

bool ButtonClickable(const Scene& scene, std::string_view name) {
  std::vector<Button*> buttons;
  FindButtons(scene, name, buttons);
  return ButtonClickable(scene, buttons);
}

}  // namespace engine
