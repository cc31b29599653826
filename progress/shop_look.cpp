/*
 * Watches the skin carousel every frame and turns what it sees into presentation: a badge on the
 * chosen skin, and a hop with flying coins when a lock opens. Update compares each lock with its
 * copy from the frame before, calls StartFlourish for one that has opened, then lets StepFlourish
 * advance the hop and the coins. Figures and coins are held as handles and resolved again at each
 * step, so one that has been removed simply drops out.
 */
#include "progress/shop_look.h"

#include <algorithm>
#include <cmath>

#include "director/comfort_settings.h"
#include "director/game_main.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/services/item_carousel.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace game {

namespace {

constexpr const char* kBadgePath = "Canvas_SkinSelect/Panel/Image_Selected";
constexpr const char* kBalancePath = "Canvas_Status/Coin/Icon";
constexpr const char* kPurchasePath = "Canvas_SkinSelect/Panel/Button_SkinPurchase";
constexpr const char* kStatusPath = "Canvas_Status";

// An element's centre in its canvas's units (origin bottom-left), or false.
bool CentreInCanvas(const engine::Scene& scene, const char* path, glm::vec2& out) {
  const engine::Object* o = scene.FindPath(path);
  const engine::Canvas* canvas = o ? engine::FindCanvas(*o) : nullptr;
  engine::ScreenRect r;
  // On failure `out` is left untouched, so callers must test the result before using the point.
  if (!canvas || !engine::ElementScreenRect(*o, scene.ScreenSize(), r)) return false;
  const float k = canvas->ScaleFor(scene.ScreenSize());
  // Pixels divided by the canvas scale give canvas units, with y flipped to count from the bottom:
  // on a screen 1920 high at scale 2, a centre at y = 1800 becomes (1920 - 1800) / 2 = 60.
  out = {r.Center().x / k, (static_cast<float>(scene.ScreenSize().y) - r.Center().y) / k};
  return true;
}

}  // namespace

void ShopLook::Update() {
  engine::Scene& scene = GetScene();
  const GameMain* director = GetObject().GetComponent<GameMain>();
  const engine::ItemCarousel* carousel = director ? scene.Resolve(director->skinSelector) : nullptr;
  const bool inShop = director && carousel && director->status == GAME_STATUS::IS_SKIN_SELECT;

  // The skin in use, marked while it is at the front.
  if (engine::Object* badge = scene.FindPath(kBadgePath)) {
    const engine::CarouselItem* front = carousel ? carousel->CurrentItem() : nullptr;
    badge->SetActive(inShop && front && !front->locked && carousel->current == director->skinNum);
  }

  // A lock that opens while the shop shows is a purchase.
  if (inShop) {
    const size_t n = carousel->items.size();
    // On the first frame in the shop, or when the item count changes, the memory starts as all
    // unlocked. That pass only records the locks, so skins bought earlier set off no flourish.
    if (!inShop_ || wasLocked_.size() != n) wasLocked_.assign(n, false);
    for (size_t i = 0; i < n; ++i) {
      if (inShop_ && wasLocked_[i] && !carousel->items[i].locked) StartFlourish(static_cast<int>(i));
      wasLocked_[i] = carousel->items[i].locked;
    }
  }
  // Set after the loop, which needs the previous frame's value to recognise the first frame in the
  // shop.
  inShop_ = inShop;
  // Runs outside the shop too, so a flourish already begun plays out after the player leaves.
  StepFlourish(scene.DeltaTime());
}

void ShopLook::StartFlourish(int item) {
  engine::Scene& scene = GetScene();
  const GameMain* director = GetObject().GetComponent<GameMain>();
  const engine::ItemCarousel* carousel = scene.Resolve(director->skinSelector);
  const bool reduced = ReducedMotion(scene);
  // A hop still running is ended first. If the same figure were caught in mid-air, its raised
  // height would otherwise be read below as the new base.
  EndJump();
  // The figure on the bought item's stand jumps.
  const engine::Object* place = scene.Resolve(carousel->items[static_cast<size_t>(item)].object);
  const engine::Object* stand = place ? place->FindChild("Stand") : nullptr;
  if (engine::Object* figure = stand ? stand->FindChild("Figure") : nullptr) {
    jumper_ = figure->Handle();
    jumpBase_ = figure->LocalPosition().y;
    jumpTime_ = 0.0f;
    // With reduced motion the hop peaks at 0.3 x 0.22 = 0.066 instead of 0.22.
    jumpScale_ = reduced ? 0.3f : 1.0f;
  }
  // Coins stream from the balance to the purchase button.
  glm::vec2 from, to;
  engine::Object* status = scene.FindPath(kStatusPath);
  if (!status || !CentreInCanvas(scene, kBalancePath, from) || !CentreInCanvas(scene, kPurchasePath, to)) return;
  const int count = reduced ? kFlyingCoins / 3 : kFlyingCoins;
  for (int i = 0; i < count; ++i) {
    engine::Object& o = scene.CreateObject("Image_FlyingCoin", status);
    engine::RectTransform& r = engine::EnsureRectTransform(o);
    // Anchoring to the bottom-left corner gives anchoredPosition the same origin as the points
    // from CentreInCanvas.
    r.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    r.sizeDelta = {72.0f, 72.0f};
    r.anchoredPosition = from;
    engine::Image& image = o.AddComponent<engine::Image>();
    image.SetShape(engine::ImageShape::Token);
    image.SetColor({1.0f, 0.8f, 0.15f, 1.0f});
    image.raycastTarget = false;
    // Each coin waits 0.025 s longer than the one before: the tenth leaves at 0.225 s and lands at
    // 0.675 s.
    coins_.push_back(Coin{o.Handle(), from, to, kCoinStagger * static_cast<float>(i), 0.0f});
  }
}

// Puts the figure back at its base height and clears the jump state. With no jump under way the
// handle resolves to nothing and only the resets happen.
void ShopLook::EndJump() {
  if (engine::Object* figure = GetScene().Resolve(jumper_)) {
    glm::vec3 p = figure->LocalPosition();
    p.y = jumpBase_;
    figure->SetLocalPosition(p);
  }
  jumper_ = {};
  jumpTime_ = -1.0f;
  jumpLift_ = 0.0f;
}

void ShopLook::StepFlourish(float dt) {
  engine::Scene& scene = GetScene();
  if (jumpTime_ >= 0.0f) {
    jumpTime_ += dt;
    engine::Object* figure = scene.Resolve(jumper_);
    if (!figure || jumpTime_ >= kJumpSeconds) {
      EndJump();
    } else {
      // One hop: up and down on a parabola.
      const float t = jumpTime_ / kJumpSeconds;
      // 4t(1 - t) is 0 at both ends and 1 halfway, so a full hop reaches 0.22 at 0.3 s; at t =
      // 0.25 the lift is 0.75 x 0.22 = 0.165.
      jumpLift_ = kJumpHeight * jumpScale_ * 4.0f * t * (1.0f - t);
      glm::vec3 p = figure->LocalPosition();
      p.y = jumpBase_ + jumpLift_;
      figure->SetLocalPosition(p);
    }
  }
  for (Coin& c : coins_) {
    c.age += dt;
    engine::Object* o = scene.Resolve(c.object);
    if (!o) continue;
    // Held at 0 until the coin's delay has passed; the scale below is then 0 as well, which keeps
    // a waiting coin invisible.
    const float t = std::clamp((c.age - c.delay) / kCoinSeconds, 0.0f, 1.0f);
    // An arc over the straight line, easing in; shrinking as it lands.
    const float eased = t * t * (3.0f - 2.0f * t);
    glm::vec2 p = c.from + (c.to - c.from) * eased;
    // The rise and the sideways spread both vanish at t = 0 and t = 1, so the coins fan out in
    // flight but still leave and land at the exact end points.
    p.y += 220.0f * 4.0f * t * (1.0f - t);
    p.x += 90.0f * std::sin(static_cast<float>(&c - coins_.data()) * 1.7f) * 4.0f * t * (1.0f - t);
    engine::RectTransform& r = engine::EnsureRectTransform(*o);
    r.anchoredPosition = p;
    const float s = t <= 0.0f ? 0.0f : 1.0f - 0.5f * t;
    o->SetLocalScale({s, s, 1.0f});
    if (t >= 1.0f) scene.Remove(*o);
  }
  // Entries are erased only after the loop above, since erasing inside it would invalidate its
  // iterators.
  coins_.erase(std::remove_if(coins_.begin(), coins_.end(),
                              [&](const Coin& c) {
                                const engine::Object* o = scene.Resolve(c.object);
                                return !o || o->PendingRemoval() || c.age - c.delay >= kCoinSeconds;
                              }),
               coins_.end());
}

}  // namespace game
