// AdService: the drawn advertisements, as UI objects of the scene.
//
// Banner: a canvas laid out in density pixels (360 x 640 reference, so a
// 320 x 50 banner keeps its proportions on any phone) with one strip at the
// bottom or top edge. Full-screen: a canvas over everything with a dark
// backdrop, a card naming the advertisement, and a close button; the
// rewarded card shows its countdown.
#include <cmath>
#include <cstdio>

#include "engine/scene/object.h"
#include "engine/services/ad_service_internal.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// Position and size are in the reference units of the canvas above. With equal anchors the element
// is exactly size large; with anchors {0,0} to {1,1} the size adds to the parent's, so zero fills
// it.
Object& AddElement(Scene& scene, Object& parent, const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                   glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
  Object& o = scene.CreateObject(name, &parent);
  RectTransform& rt = o.AddComponent<RectTransform>();
  rt.SetAnchors(anchorMin, anchorMax);
  rt.pivot = pivot;
  rt.anchoredPosition = position;
  rt.sizeDelta = size;
  return o;
}

// The label is centred on its parent and takes no raycasts, so a tap on the words still reaches
// the button behind them.
Text& AddLabel(Scene& scene, Object& parent, const char* name, const std::string& text, float fontSize,
               glm::vec2 position, glm::vec2 size, glm::vec4 color) {
  Object& o = AddElement(scene, parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  Text& t = o.AddComponent<Text>();
  t.SetText(text);
  t.SetFontSize(fontSize);
  t.SetColor(color);
  t.raycastTarget = false;
  return t;
}

Canvas& AddCanvas(Object& root, int order, glm::vec2 reference) {
  Canvas& canvas = root.AddComponent<Canvas>();
  canvas.SetSortingOrder(order);
  canvas.SetCatchesTouches(true);
  canvas.referenceResolution = reference;
  // The whole reference box on any screen shape: a card never leaves the screen.
  canvas.screenMatchMode = CanvasScaleMode::Expand;
  return canvas;
}

std::string CountdownText(float secondsLeft) {
  if (secondsLeft <= 0.0f) return "Reward granted - close to continue";
  char buffer[64];
  // Rounds up so that the last second reads 1, not 0: 4.2 gives 5. The small subtraction absorbs
  // float error after repeated steps, so 3.00005 shows 3 instead of jumping back to 4.
  std::snprintf(buffer, sizeof buffer, "Reward in %d s", static_cast<int>(std::ceil(secondsLeft - 1e-4f)));
  return buffer;
}

constexpr glm::vec4 kInk{0.12f, 0.13f, 0.16f, 1.0f};
constexpr glm::vec4 kMuted{0.42f, 0.44f, 0.50f, 1.0f};
constexpr glm::vec4 kCard{0.96f, 0.96f, 0.98f, 1.0f};
constexpr glm::vec4 kAccent{0.16f, 0.52f, 0.95f, 1.0f};

}  // namespace

// Builds the whole object tree from the advertisement's current fields, after removing any earlier
// one, so it also serves to redraw. The buttons capture the handle rather than the Ad, and look it
// up again at each tap, because the advertisement may be gone by then.
void AdService::CreateView(Ad& ad) {
  RemoveView(ad);
  Scene& scene = scene_;
  const AdHandle h = ad.handle;

  if (ad.format == AdFormat::Banner) {
    Object& root = scene.CreateObject(kAdBannerName);
    // On a 1080 x 1920 screen one unit is 3 pixels, so a 320 x 50 banner covers 960 x 150.
    AddCanvas(root, kAdBannerOrder, {360.0f, 640.0f});
    const bool top = ad.position == AdPosition::Top;
    // Serves as both anchors and the pivot: for Top, {0.5, 1} puts the strip's top centre on the
    // screen's top centre, so it grows inwards from the edge.
    const glm::vec2 edge{0.5f, top ? 1.0f : 0.0f};
    Object& strip = AddElement(scene, root, "Ad_Banner", edge, edge, edge, {0.0f, 0.0f},
                               {static_cast<float>(ad.size.width), static_cast<float>(ad.size.height)});
    Image& back = strip.AddComponent<Image>();
    back.SetColor(kCard);
    back.outlineWidth = 1.0f;
    back.outlineColor = kMuted;
    Button& button = strip.AddComponent<Button>();
    button.onClick = [this, h] {
      // A banner that is loading again may still be drawn; a tap on it then reports nothing.
      if (Ad* a = Get(h); a && a->state == Ad::State::Loaded) {
        Queue(h, AdEvent::Opening);
        Queue(h, AdEvent::LeavingApplication);
        Queue(h, AdEvent::Closed);
      }
    };
    char label[64];
    // At most 37 characters, even with two 11-character numbers, so the buffer never truncates.
    std::snprintf(label, sizeof label, "Test banner %d x %d", ad.size.width, ad.size.height);
    AddLabel(scene, strip, "Ad_Label", label, 14.0f, {0.0f, 0.0f},
             {static_cast<float>(ad.size.width), static_cast<float>(ad.size.height)}, kInk);
    ad.view = root.Handle();
    return;
  }

  const bool rewarded = ad.format == AdFormat::Rewarded;
  Object& root = scene.CreateObject(rewarded ? kAdRewardedName : kAdInterstitialName);
  AddCanvas(root, kAdFullScreenOrder, {1080.0f, 1920.0f});
  Object& backdrop = AddElement(scene, root, "Ad_Backdrop", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  backdrop.AddComponent<Image>().SetColor({0.05f, 0.06f, 0.09f, 0.97f});

  // Leaves 90 units at each side and 360 above and below within the reference box. The card's
  // children are placed from its centre.
  Object& card = AddElement(scene, root, "Ad_Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 1200});
  Image& cardImage = card.AddComponent<Image>();
  cardImage.SetColor(kCard);
  cardImage.cornerRadius = 36.0f;
  if (!rewarded) {
    // A tap on the advertisement itself takes the player away from the game.
    card.AddComponent<Button>().onClick = [this, h] {
      // Only queues the event; the advertisement stays on screen until it is closed.
      if (Ad* a = Get(h); a && a->state == Ad::State::Showing) Queue(h, AdEvent::LeavingApplication);
    };
  }
  AddLabel(scene, card, "Ad_Title", rewarded ? "Rewarded test ad" : "Test ad", 72.0f, {0, 360}, {820, 120}, kInk);
  AddLabel(scene, card, "Ad_Unit", ad.unitId, 30.0f, {0, 250}, {820, 60}, kMuted);
  Object& art = AddElement(scene, card, "Ad_Art", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -20}, {360, 360});
  Image& artImage = art.AddComponent<Image>();
  artImage.SetShape(rewarded ? ImageShape::Star : ImageShape::Circle);
  artImage.SetColor(kAccent);
  // Lets a tap on the picture fall through to the card's button.
  artImage.raycastTarget = false;
  if (rewarded) {
    // Two lines when the grant's sentence needs them.
    Text& countdown = AddLabel(scene, card, "Ad_Countdown", CountdownText(ad.rewardLeft), 48.0f, {0, -400},
                               {820, 150}, kInk);
    countdown.wrap = true;
    // Kept so UpdateCountdownText can change the text without rebuilding the view. A redrawn view
    // starts from the current rewardLeft, so the countdown does not restart.
    ad.countdown = countdown.GetObject().Handle();
  } else {
    AddLabel(scene, card, "Ad_Hint", "Tap to learn more", 40.0f, {0, -380}, {820, 100}, kMuted);
  }

  // Anchors and pivot share the top-right corner, so the offset leaves a 40 unit margin: x from
  // 920 to 1040 on a 1080 wide canvas. The button is there from the start, so a rewarded
  // advertisement can be closed before its countdown ends.
  Object& close = AddElement(scene, root, "Ad_Close", {1, 1}, {1, 1}, {1, 1}, {-40, -40}, {120, 120});
  Image& closeImage = close.AddComponent<Image>();
  closeImage.SetShape(ImageShape::Cross);
  closeImage.SetColor({0.92f, 0.92f, 0.95f, 1.0f});
  close.AddComponent<Button>().onClick = [this, h] {
    if (Ad* a = Get(h)) Close(*a);
  };
  ad.view = root.Handle();
}

// Does nothing to the scene when the view is already gone. The countdown text is a descendant of
// the view and goes with it, so only its handle needs clearing.
void AdService::RemoveView(Ad& ad) {
  if (Object* view = scene_.Resolve(ad.view)) scene_.Remove(*view);
  ad.view = {};
  ad.countdown = {};
}

void AdService::RefreshViews() {
  // A scene load takes the drawn advertisements with it; draw live ones again.
  for (Slot& slot : slots_) {
    Ad* ad = slot.ad.get();
    if (!ad) continue;
    // A banner is drawn as soon as it is Loaded, while a loaded full-screen advertisement waits
    // for Showing.
    const bool drawn = (ad->format == AdFormat::Banner && ad->state == Ad::State::Loaded) ||
                       ad->state == Ad::State::Showing;
    if (!drawn) continue;
    Object* view = scene_.Resolve(ad->view);
    // An object marked for removal can still resolve, so a handle that resolves is not enough to
    // count as drawn.
    if (!view || view->PendingRemoval()) CreateView(*ad);
  }
}

// Without a live countdown text, as for an interstitial, this does nothing.
void AdService::UpdateCountdownText(const Ad& ad) {
  Object* o = scene_.Resolve(ad.countdown);
  if (Text* t = o ? o->GetComponent<Text>() : nullptr) t->SetText(CountdownText(ad.rewardLeft));
}

}  // namespace engine
