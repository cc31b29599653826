/*
 * Runs the settings panel of the title screen: it opens and closes the panel, flips two comfort
 * settings and draws their state. The values live in the ComfortSettings component on the
 * director's object; the panel itself remembers only whether it is open. Button presses change a
 * setting and then redraw from that component, while Update repeats layout and states each frame
 * the panel is open. Objects are looked up anew at each use, and a missing one is skipped.
 */
#include "director/settings_panel.h"

#include "director/comfort_settings.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_group.h"

namespace game {

namespace {
constexpr glm::vec4 kOnColour{0.18f, 0.72f, 0.32f, 1.0f};
constexpr glm::vec4 kOffColour{0.62f, 0.64f, 0.70f, 1.0f};
const char* const kLogos[] = {"Canvas_Title/Image_TitleLogo1", "Canvas_Title/Image_TitleLogo2"};

ComfortSettings* Comfort(engine::Scene& scene) {
  engine::Object* director = scene.Find("GameCb");
  return director ? director->GetComponent<ComfortSettings>() : nullptr;
}
}  // namespace

void SettingsPanel::Start() {
  // Closing first hides a panel that the scene has active and gives the logos full opacity.
  SetOpen(false);
  Layout();
  ShowStates();
}

engine::Object* SettingsPanel::Panel() const { return GetScene().FindPath(kPanelPath); }

void SettingsPanel::SetOpen(bool open) {
  open_ = open;
  if (engine::Object* panel = Panel()) panel->SetActive(open);
  if (open) {
    Layout();
    ShowStates();
  }
  // The logo makes room for the panel, drawn out rather than switched off:
  // the director owns which logo shows.
  for (const char* path : kLogos) {
    if (engine::Object* logo = GetScene().FindPath(path)) {
      engine::UiGroup* g = logo->GetComponent<engine::UiGroup>();
      // A logo without a group gets one on the first call, and later calls reuse it.
      if (!g) g = &logo->AddComponent<engine::UiGroup>();
      g->SetAlpha(open ? 0.0f : 1.0f);
    }
  }
}

void SettingsPanel::PushSettingsButton() { SetOpen(!open_); }

void SettingsPanel::PushReducedMotionButton() {
  // Without a ComfortSettings nothing flips, and ShowStates leaves the marks as they were.
  if (ComfortSettings* c = Comfort(GetScene())) c->SetReducedMotion(!c->ReducedMotion());
  ShowStates();
}

void SettingsPanel::PushBiggerTextButton() {
  if (ComfortSettings* c = Comfort(GetScene())) c->SetBiggerText(!c->BiggerText());
  ShowStates();
}

void SettingsPanel::Update() {
  // Closed, nothing of it shows (SetOpen lays it out as it opens): the
  // frames of play pay nothing for it.
  if (!open_) return;
  // The panel belongs to the title: leaving it closes the panel.
  const engine::Object* title = GetScene().FindPath("Canvas_Title");
  const engine::Canvas* canvas = title ? title->GetComponent<engine::Canvas>() : nullptr;
  // A missing title object or canvas counts as having left the title, so the panel closes then
  // too.
  if (!(canvas && canvas->Enabled())) {
    SetOpen(false);
    return;
  }
  Layout();
  ShowStates();
}

// Sizes the panel from its children in two passes: the first counts the rows for the height, the
// second places them. Only children with a Button are rows, so a heading takes no row.
void SettingsPanel::Layout() {
  engine::Object* found = Panel();
  if (!found) return;
  engine::Object& panel = *found;
  int rows = 0;
  for (engine::Object* child : panel.Children()) rows += child->GetComponent<engine::Button>() != nullptr;
  engine::RectTransform& box = engine::EnsureRectTransform(panel);
  box.sizeDelta.y = kTitleHeight + kRowHeight * static_cast<float>(rows) + kPadding;
  int row = 0;
  for (engine::Object* child : panel.Children()) {
    if (!child->GetComponent<engine::Button>()) continue;
    engine::RectTransform& r = engine::EnsureRectTransform(*child);
    // Pinned to the panel's top, one row after another.
    r.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    r.pivot = {0.5f, 0.5f};
    // Offsets run down from the top edge to each row's centre: row 0 lies half a row height below
    // the title area, row 1 one and a half.
    r.anchoredPosition = {0.0f, -(kTitleHeight + kRowHeight * (static_cast<float>(row) + 0.5f))};
    ++row;
  }
}

// Reads the settings back instead of trusting the last press, so a change made elsewhere shows as
// well while the panel is open.
void SettingsPanel::ShowStates() {
  const ComfortSettings* c = Comfort(GetScene());
  if (!c) return;
  engine::Object* panel = Panel();
  if (!panel) return;
  auto show = [panel](const char* row, bool on) {
    engine::Object* r = panel->FindChild(row);
    engine::Object* state = r ? r->FindChild("State") : nullptr;
    engine::Image* image = state ? state->GetComponent<engine::Image>() : nullptr;
    if (!image) return;
    // Shape and colour change together, so the state can be read without telling the colours
    // apart.
    image->SetShape(on ? engine::ImageShape::Check : engine::ImageShape::Cross);
    image->SetColor(on ? kOnColour : kOffColour);
  };
  show("Button_ReducedMotion", c->ReducedMotion());
  show("Button_BiggerText", c->BiggerText());
}

}  // namespace game
