/*
 * Runs advertisements as a simulation inside the scene: no ad network is called, and timers,
 * settings and the network state decide each outcome. Callers hold handles into a slot table whose
 * generations make old handles fail. Requests such as LoadAd, Show and Close change an ad's state
 * at once but only queue their events. Step then removes ads whose owner is gone, advances the
 * start, load and reward timers, and hands the queued events to the handlers last. A full-screen
 * ad is used once: it is released after its closing or failure event is delivered, while a banner
 * stays until it is destroyed.
 */
#include "engine/services/ad_service.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

#include "engine/core/log.h"
#include "engine/services/ad_service_internal.h"
#include "engine/services/device_services.h"
#include "engine/services/network.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

const char* FormatName(AdFormat f) {
  switch (f) {
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::Banner: break;
  }
  return "banner";
}

// Frame times summed in floats fall a hair short of round seconds; a delay
// ends at the first frame at which it has passed, not one frame late.
constexpr float kTimeSlack = 1e-4f;

// The length check comes first so the loop can't read past the end. The cast matters because
// isdigit is undefined for negative char values.
bool Digits(const std::string& s, size_t from, size_t count) {
  if (s.size() < from + count) return false;
  for (size_t i = from; i < from + count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}

// Leaves `out` unset on an unknown word, so callers may read it only after a true result.
bool ParseFillMode(const std::string& text, AdFill& out) {
  if (text == "fill") {
    out = AdFill::Fill;
  } else if (text == "none") {
    out = AdFill::NoFill;
  } else if (text == "fail-show") {
    out = AdFill::FailToShow;
  } else {
    return false;
  }
  return true;
}

}  // namespace

// The table is indexed by the enumerator's value, so its order must follow AdEvent; values outside
// it give "?".
const char* AdEventName(AdEvent event) {
  static const char* const kNames[] = {"Loaded", "FailedToLoad", "Opening", "Closed",
                                       "LeavingApplication", "FailedToShow", "UserEarnedReward"};
  const int i = static_cast<int>(event);
  return i >= 0 && i < 7 ? kNames[i] : "?";
}

// Returns a reference, so the fallback is a static string that outlives the call.
const std::string& AdServiceSettings::RewardType() const {
  static const std::string kReward = "reward";
  return rewardType.empty() ? kReward : rewardType;
}

// Accepts one mode for all formats, or a comma list such as "banner=none,rewarded=fail-show",
// which sets entries 0 and 2 and leaves interstitial as it was. If a format is repeated, the last
// one wins. The list is parsed into a copy, so a false result leaves the settings untouched.
bool ParseAdFill(const std::string& fillText, AdServiceSettings& settings) {
  AdFill all;
  if (ParseFillMode(fillText, all)) {
    for (AdFill& f : settings.fill) f = all;
    return true;
  }
  AdFill parsed[3] = {settings.fill[0], settings.fill[1], settings.fill[2]};
  size_t start = 0;
  // The test is <= so that the empty item after a trailing comma is still visited and rejected:
  // "banner=fill," fails, as does empty text.
  while (start <= fillText.size()) {
    const size_t comma = fillText.find(',', start);
    const std::string item = fillText.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    const size_t eq = item.find('=');
    if (eq == std::string::npos) return false;
    const std::string format = item.substr(0, eq);
    AdFill mode;
    if (!ParseFillMode(item.substr(eq + 1), mode)) return false;
    if (format == "banner") {
      parsed[0] = mode;
    } else if (format == "interstitial") {
      parsed[1] = mode;
    } else if (format == "rewarded") {
      parsed[2] = mode;
    } else {
      return false;
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  for (int i = 0; i < 3; ++i) settings.fill[i] = parsed[i];
  return true;
}

// Checks the form only: 11 prefix characters, 16 digits, a slash at index 27 and 10 digits, 38 in
// all. The size test runs first and keeps the later indexing in range.
bool IsValidAdUnitId(const std::string& id) {
  static const std::string kPrefix = "ca-app-pub-";
  return id.size() == kPrefix.size() + 16 + 1 + 10 && id.compare(0, kPrefix.size(), kPrefix) == 0 &&
         Digits(id, kPrefix.size(), 16) && id[kPrefix.size() + 16] == '/' && Digits(id, kPrefix.size() + 17, 10);
}

AdService& EnsureAdService(Scene& scene) {
  if (AdService* service = scene.GetSystem<AdService>()) return *service;
  // The drawn advertisements' canvases need the UI system; adding it here,
  // outside the systems' step, keeps the step's list of systems unchanged.
  EnsureUiSystem(scene);
  // Settings are copied once, when the service is created. DeviceServices added to the scene later
  // has no effect on them.
  const DeviceServices* devices = scene.GetSystem<DeviceServices>();
  return static_cast<AdService&>(
      scene.AddSystem(std::make_unique<AdService>(scene, devices ? devices->Settings().ads : AdServiceSettings{})));
}

AdService::AdService(Scene& scene, AdServiceSettings settings) : scene_(scene), settings_(std::move(settings)) {}

AdService::~AdService() = default;

// Returns null for a null handle, an index outside the table or an outdated generation. Each Ad is
// its own allocation, so the pointer survives new slots being added, but not the ad's release.
AdService::Ad* AdService::Get(AdHandle h) {
  if (h.IsNull() || h.index >= slots_.size()) return nullptr;
  Slot& slot = slots_[h.index];
  return slot.generation == h.generation ? slot.ad.get() : nullptr;
}

const AdService::Ad* AdService::Get(AdHandle h) const { return const_cast<AdService*>(this)->Get(h); }

// The callback never runs inside this call; Step runs it once the delay has passed. Further calls
// don't restart the delay, and one made after it has ended is answered by the next Step.
void AdService::Initialize(std::function<void()> onComplete) {
  if (onComplete) initCallbacks_.push_back(std::move(onComplete));
  if (!initializing_) {
    initializing_ = true;
    initLeft_ = settings_.InitSeconds();
  }
}

// Takes the first empty slot before growing the table. The unit id isn't checked here; a malformed
// one shows up later as FailedToLoad.
AdHandle AdService::Create(AdFormat format, const std::string& unitId, ObjectHandle owner) {
  uint32_t index = 0;
  while (index < slots_.size() && slots_[index].ad) ++index;
  if (index == slots_.size()) slots_.emplace_back();
  Slot& slot = slots_[index];
  slot.ad = std::make_unique<Ad>();
  Ad& ad = *slot.ad;
  ad.handle = AdHandle{index, slot.generation};
  ad.format = format;
  ad.unitId = unitId;
  ad.owner = owner;
  LOG_DEBUG("ads: %s %s created", FormatName(format), unitId.c_str());
  return ad.handle;
}

AdHandle AdService::CreateBannerView(const std::string& unitId, AdSize size, AdPosition position,
                                     ObjectHandle owner) {
  const AdHandle h = Create(AdFormat::Banner, unitId, owner);
  Ad* ad = Get(h);
  // One bad dimension discards both: 320 x 0 becomes the standard banner.
  ad->size = (size.width > 0 && size.height > 0) ? size : kStandardBanner;
  ad->position = position;
  return h;
}

AdHandle AdService::CreateInterstitialAd(const std::string& unitId, ObjectHandle owner) {
  return Create(AdFormat::Interstitial, unitId, owner);
}

AdHandle AdService::CreateRewardedAd(const std::string& unitId, ObjectHandle owner, AdReward reward) {
  const AdHandle h = Create(AdFormat::Rewarded, unitId, owner);
  Get(h)->reward = std::move(reward);
  return h;
}

// An event may have several handlers, and they run in the order they were added.
void AdService::AddHandler(AdHandle h, AdEvent event, AdHandler handler) {
  if (Ad* ad = Get(h); ad && handler) ad->handlers.emplace_back(event, std::move(handler));
}

void AdService::LoadAd(AdHandle h, const AdRequest& request) {
  (void)request;  // requests carry nothing: no keywords, targeting or extras
  Ad* ad = Get(h);
  // A failed ad may be loaded again, and a call during loading restarts the timer. Spent ads are
  // refused because they are only waiting for release.
  if (!ad || ad->state == Ad::State::Showing || ad->state == Ad::State::Spent) return;
  // FinishLoad calls CreateView again, so the old view has to go first.
  if (ad->state == Ad::State::Loaded && ad->format == AdFormat::Banner) RemoveView(*ad);  // a fresh banner
  ad->state = Ad::State::Loading;
  ad->loadLeft = settings_.LoadSeconds();
}

bool AdService::IsLoaded(AdHandle h) const {
  const Ad* ad = Get(h);
  return ad && ad->state == Ad::State::Loaded;
}

// The first failing check supplies the message: id, then network, then fill. Fail-show mode passes
// here, since it concerns showing and not loading.
void AdService::FinishLoad(Ad& ad) {
  std::string failure;
  if (!IsValidAdUnitId(ad.unitId)) {
    failure = "Invalid ad unit id.";
  } else if (!settings_.ignoreNetwork && GetNetworkReachability(scene_) == NetworkReachability::NotReachable) {
    failure = "Network error.";
  } else if (settings_.fill[static_cast<int>(ad.format)] == AdFill::NoFill) {
    failure = "No fill.";
  }
  if (!failure.empty()) {
    ad.state = Ad::State::Failed;
    LOG_DEBUG("ads: %s %s failed to load: %s", FormatName(ad.format), ad.unitId.c_str(), failure.c_str());
    Queue(ad.handle, AdEvent::FailedToLoad, AdEventArgs{failure, {}, 0});
    return;
  }
  ad.state = Ad::State::Loaded;
  LOG_DEBUG("ads: %s %s loaded", FormatName(ad.format), ad.unitId.c_str());
  if (ad.format == AdFormat::Banner) CreateView(ad);  // a loaded banner shows itself
  Queue(ad.handle, AdEvent::Loaded);
}

void AdService::Show(AdHandle h) {
  Ad* ad = Get(h);
  if (!ad || ad->format == AdFormat::Banner) return;
  const bool rewarded = ad->format == AdFormat::Rewarded;
  // Only one full-screen ad shows at a time, tracked by showing_. A refused interstitial is
  // silent, while a refused rewarded ad reports FailedToShow.
  if (ad->state != Ad::State::Loaded || !showing_.IsNull()) {
    if (rewarded) {
      Queue(h, AdEvent::FailedToShow,
            AdEventArgs{showing_.IsNull() ? "Ad is not ready." : "Another ad is showing.", {}, 0});
    }
    return;
  }
  if (rewarded && settings_.fill[static_cast<int>(AdFormat::Rewarded)] == AdFill::FailToShow) {
    ad->state = Ad::State::Spent;
    Queue(h, AdEvent::FailedToShow, AdEventArgs{"The ad failed to show.", {}, 0});
    return;
  }
  ad->state = Ad::State::Showing;
  ad->shownFor = 0.0f;
  ad->rewardLeft = rewarded ? settings_.RewardSeconds() : 0.0f;
  ad->earned = false;
  showing_ = h;
  CreateView(*ad);
  Queue(h, AdEvent::Opening);
}

// The view goes at once, but the ad itself stays until Deliver, which needs its handlers for
// Closed. Clearing showing_ lets another ad be shown right away. Closing before the reward
// countdown ends earns nothing.
void AdService::Close(Ad& ad) {
  if (ad.state != Ad::State::Showing) return;
  RemoveView(ad);
  ad.state = Ad::State::Spent;
  if (showing_ == ad.handle) showing_ = {};
  Queue(ad.handle, AdEvent::Closed);
}

bool AdService::CloseShowing() {
  Ad* ad = Get(showing_);
  if (!ad) return false;
  Close(*ad);
  return true;
}

// Acts on the first loaded banner in slot order. Its state doesn't change, so it stays up after
// the Closed event.
bool AdService::TapBanner() {
  for (Slot& slot : slots_) {
    Ad* ad = slot.ad.get();
    if (!ad || ad->format != AdFormat::Banner || ad->state != Ad::State::Loaded) continue;
    Queue(ad->handle, AdEvent::Opening);
    Queue(ad->handle, AdEvent::LeavingApplication);
    Queue(ad->handle, AdEvent::Closed);
    return true;
  }
  return false;
}

// Queues no Closed event, and events already queued for the ad are dropped because Deliver no
// longer finds it.
void AdService::Destroy(AdHandle h) {
  Ad* ad = Get(h);
  if (!ad) return;
  if (showing_ == h) showing_ = {};
  RemoveView(*ad);
  Release(h);
}

void AdService::Release(AdHandle h) {
  if (!Get(h)) return;
  Slot& slot = slots_[h.index];
  slot.ad.reset();
  // The new generation invalidates every handle to the old ad. Zero is skipped on wraparound, so
  // no ad is given generation 0.
  if (++slot.generation == 0) slot.generation = 1;
}

bool AdService::Exists(AdHandle h) const { return Get(h) != nullptr; }

// A dead handle also yields Banner; use Exists to tell the two apart.
AdFormat AdService::FormatOf(AdHandle h) const {
  const Ad* ad = Get(h);
  return ad ? ad->format : AdFormat::Banner;
}

std::string AdService::UnitIdOf(AdHandle h) const {
  const Ad* ad = Get(h);
  return ad ? ad->unitId : std::string();
}

int AdService::LiveCount() const {
  int n = 0;
  for (const Slot& slot : slots_) n += slot.ad ? 1 : 0;
  return n;
}

int AdService::LiveCount(AdFormat format) const {
  int n = 0;
  for (const Slot& slot : slots_) n += (slot.ad && slot.ad->format == format) ? 1 : 0;
  return n;
}

float AdService::RewardSecondsLeft() const {
  const Ad* ad = Get(showing_);
  return ad && ad->format == AdFormat::Rewarded ? std::max(ad->rewardLeft, 0.0f) : 0.0f;
}

// Loaded isn't enough: the view object must still be alive in the scene.
int AdService::BannersShown() const {
  int n = 0;
  for (const Slot& slot : slots_) {
    if (slot.ad && slot.ad->format == AdFormat::Banner && slot.ad->state == Ad::State::Loaded &&
        scene_.Resolve(slot.ad->view)) {
      ++n;
    }
  }
  return n;
}

void AdService::Queue(AdHandle ad, AdEvent event, AdEventArgs args) {
  queue_.push_back(Pending{ad, event, std::move(args)});
}

// Ads with a null owner are exempt and last until destroyed or spent.
void AdService::CollectOrphans() {
  for (Slot& slot : slots_) {
    Ad* ad = slot.ad.get();
    if (!ad || ad->owner.IsNull() || scene_.Resolve(ad->owner)) continue;
    Destroy(ad->handle);
  }
}

void AdService::Step(float dt) {
  // Runs before anything else so that handlers of a removed owner aren't called later in this
  // step.
  CollectOrphans();

  if (initializing_ && !initialized_) {
    initLeft_ -= dt;
    if (initLeft_ <= kTimeSlack) initialized_ = true;
  }
  if (initialized_ && !initCallbacks_.empty()) {
    std::vector<std::function<void()>> callbacks;
    // Swapped out first, so a callback that calls Initialize appends to a fresh list instead of
    // the one being walked.
    callbacks.swap(initCallbacks_);
    for (auto& callback : callbacks) callback();
  }

  for (Slot& slot : slots_) {
    Ad* ad = slot.ad.get();
    if (!ad) continue;
    if (ad->state == Ad::State::Loading) {
      ad->loadLeft -= dt;
      if (ad->loadLeft <= kTimeSlack) FinishLoad(*ad);
    }
  }

  if (Ad* ad = Get(showing_)) {
    ad->shownFor += dt;
    if (ad->format == AdFormat::Rewarded && !ad->earned) {
      ad->rewardLeft -= dt;
      if (ad->rewardLeft <= kTimeSlack) {
        ad->rewardLeft = 0.0f;
        ad->earned = true;
        // Type and amount fall back separately: a reward with a type but amount 0 keeps its type
        // and takes the amount from the settings.
        Queue(ad->handle, AdEvent::UserEarnedReward,
              AdEventArgs{{},
                          ad->reward.type.empty() ? settings_.RewardType() : ad->reward.type,
                          ad->reward.amount > 0 ? ad->reward.amount : settings_.RewardAmount()});
      }
      UpdateCountdownText(*ad);
    }
    // Comes after the reward check, so when both fall due in one step UserEarnedReward is queued
    // ahead of Closed, whose delivery releases the ad. With a 5 second reward and auto-close at 3,
    // the ad closes unrewarded. Zero or less turns auto-close off.
    if (settings_.autoCloseSeconds > 0.0f && ad->shownFor >= settings_.autoCloseSeconds - kTimeSlack) Close(*ad);
  }

  RefreshViews();
  Deliver();
}

void AdService::Deliver() {
  std::vector<Pending> batch;
  // Events queued by handlers during delivery wait for the next Step, so a handler that shows or
  // loads an ad can't keep this loop going.
  batch.swap(queue_);
  for (const Pending& p : batch) {
    Ad* ad = Get(p.ad);
    if (!ad) continue;  // destroyed since: its events go with it
    ++delivered_[static_cast<int>(p.event)];
    // Handlers are copied because one of them may destroy the ad, and its handler list with it, or
    // add more.
    std::vector<AdHandler> handlers;
    for (const auto& [event, handler] : ad->handlers) {
      if (event == p.event) handlers.push_back(handler);
    }
    // Worked out before the handlers run, since `ad` may dangle afterwards. The later Release goes
    // by handle, so it does nothing if the ad is already gone, even if its slot was reused.
    const bool spentFullScreen = ad->format != AdFormat::Banner && ad->state == Ad::State::Spent &&
                                 (p.event == AdEvent::Closed || p.event == AdEvent::FailedToShow);
    for (const AdHandler& handler : handlers) handler(p.ad, p.args);
    // A closed full-screen advertisement is finished with; a handler may
    // already have destroyed it.
    if (spentFullScreen) Release(p.ad);
  }
}

}  // namespace engine
