/*
 * Shows store notices one at a time on a canvas built for each and removed when its time runs out.
 * Step counts down the current line, then polls the store; Show builds the object tree and Hide
 * tears it down. A non-empty shownText_ marks a line as showing, and view_ and left_ go with it.
 */
#include "engine/ui/save_notice.h"

#include "engine/scene/object.h"
#include "engine/store/store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

constexpr int kSortingOrder = 850;               // over the game, under banners (900)
constexpr glm::vec2 kReference{1080.0f, 1920.0f};
constexpr glm::vec2 kAnchor{0.5f, 1.0f};         // top centre
constexpr glm::vec2 kPosition{0.0f, -150.0f};    // below the status bar
constexpr glm::vec2 kSize{1000.0f, 84.0f};
constexpr float kFontSize = 34.0f;

}  // namespace

void SaveNotice::Step(float dt) {
  // The countdown runs before the poll, so a new line gets its full kSeconds, not shortened by
  // this frame's dt.
  if (!shownText_.empty()) {
    left_ -= dt;
    if (left_ <= 0.0f) Hide();
  }
  if (!scene_.HasStore()) return;
  const std::string notice = scene_.GetStore().TakeNotice();
  if (!notice.empty()) Show(notice);
}

void SaveNotice::Show(const std::string& text) {
  // A newer notice replaces the one on screen and restarts the timer. Hide clears shownText_, so
  // text must not refer to that member.
  Hide();
  Object& root = scene_.CreateObject(kObjectName);
  root.SetKeepOnLoad(true);
  Canvas& canvas = root.AddComponent<Canvas>();
  canvas.SetSortingOrder(kSortingOrder);
  canvas.SetCatchesTouches(false);
  canvas.referenceResolution = kReference;

  Object& strip = scene_.CreateObject("Save_Notice_Strip", &root);
  RectTransform& rt = strip.AddComponent<RectTransform>();
  // Anchor and pivot are both top centre, so kPosition puts the strip's top edge 150 reference
  // pixels below the canvas top.
  rt.SetAnchors(kAnchor, kAnchor);
  rt.pivot = kAnchor;
  rt.anchoredPosition = kPosition;
  rt.sizeDelta = kSize;
  Image& back = strip.AddComponent<Image>();
  back.SetColor({0.10f, 0.10f, 0.12f, 0.85f});
  back.cornerRadius = 20.0f;
  back.raycastTarget = false;

  Object& line = scene_.CreateObject("Save_Notice_Text", &strip);
  RectTransform& lineRt = line.AddComponent<RectTransform>();
  lineRt.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  // Stretched over the strip but 40 narrower, which leaves a margin of 20 on either side: 960 of
  // 1000.
  lineRt.sizeDelta = {-40.0f, 0.0f};
  Text& t = line.AddComponent<Text>();
  t.SetText(text);
  t.SetFontSize(kFontSize);
  t.SetColor({1.0f, 0.93f, 0.80f, 1.0f});
  t.raycastTarget = false;

  view_ = root.Handle();
  shownText_ = text;
  left_ = kSeconds;
}

void SaveNotice::Hide() {
  // The handle may no longer resolve if the object went away by other means; the state is reset
  // either way.
  if (Object* view = scene_.Resolve(view_)) scene_.Remove(*view);
  view_ = {};
  shownText_.clear();
}

// Repeated calls return the existing system; the UI system is ensured before a new one is added.
SaveNotice& EnsureSaveNotice(Scene& scene) {
  if (SaveNotice* notice = scene.GetSystem<SaveNotice>()) return *notice;
  EnsureUiSystem(scene);
  return static_cast<SaveNotice&>(scene.AddSystem(std::make_unique<SaveNotice>(scene)));
}

}  // namespace engine
