// AdService: banner, interstitial and rewarded advertisements, drawn in-game.
//
// Stands in for a phone's advertising network with the calls a game makes
// of one: initialise; create a banner view, an interstitial or a rewarded
// advertisement for a unit identifier; load it with a request; ask whether it
// is loaded; show it; destroy it; and its events, each handed to the
// handlers attached for it with the advertisement (the sender) and the event
// arguments (a message, or the reward's type and amount).
//
// Behaviour:
//   - A load completes after AdServiceSettings::loadSeconds of game time with
//     Loaded, or FailedToLoad with a message: "No fill." when the format's
//     fill says so, "Network error." without network, "Invalid ad unit id."
//     for an identifier not of the form ca-app-pub-<16 digits>/<10 digits>.
//   - A loaded banner shows itself: a strip of the requested size in density
//     pixels (320 x 50 standard) at the bottom (or top) of the screen. A tap
//     on it reports Opening, LeavingApplication and Closed.
//   - Show covers the screen with the advertisement (an interstitial, or a
//     rewarded one with a countdown of rewardSeconds), with a close button
//     ("Ad_Close") in its top-right corner; Opening follows. A rewarded
//     advertisement earns its reward (UserEarnedReward, with the type and
//     amount it was created with) only when its countdown runs out, and always ends with Closed or FailedToShow.
//     Showing one that is not loaded does nothing for an interstitial and
//     reports FailedToShow for a rewarded one. A full-screen advertisement is
//     spent once closed: the service forgets it, later calls are ignored.
//   - Events are delivered on the main thread between frames: the service is
//     a scene system stepping just after the UI (a close tap is reported in
//     the frame of the tap); events caused by a call (Show) come at the next
//     step, never inside the call.
//   - An advertisement created with an owner object is destroyed, without
//     events, once that object is gone, so no handler outlives its component.
//
// The drawn advertisements are ordinary scene objects ("AdBanner",
// "AdInterstitial", "AdRewarded" canvases above every game canvas); a scene
// load takes them, and the service draws them again if their advertisement
// is still live. The service itself survives scene loads.
//
// Not here: real networks, targeting (requests are always empty), mediation,
// revenue, app-open or native formats.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/handle.h"
#include "engine/scene/scene.h"

namespace engine {

enum class AdFormat { Banner = 0, Interstitial = 1, Rewarded = 2 };
enum class AdPosition { Bottom = 0, Top = 1 };
enum class AdEvent {
  Loaded = 0,
  FailedToLoad,
  Opening,
  Closed,
  LeavingApplication,
  FailedToShow,
  UserEarnedReward,
};
const char* AdEventName(AdEvent event);

// A banner's size in density-independent pixels.
struct AdSize {
  int width = 320;
  int height = 50;
};
inline constexpr AdSize kStandardBanner{320, 50};

// A load request. The game's requests are empty: no keywords, targeting or extras.
struct AdRequest {};

struct AdEventArgs {
  std::string message;      // FailedToLoad, FailedToShow
  std::string rewardType;   // UserEarnedReward
  double rewardAmount = 0;  // UserEarnedReward
};

// A generation-checked reference to one advertisement of a service.
struct AdHandle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live advertisement
  bool IsNull() const { return generation == 0; }
  friend bool operator==(const AdHandle&, const AdHandle&) = default;
};

using AdHandler = std::function<void(AdHandle sender, const AdEventArgs& args)>;

// How loads of a format come out.
enum class AdFill {
  Fill = 0,        // loads succeed
  NoFill = 1,      // loads fail with "No fill."
  FailToShow = 2,  // loads succeed; showing a rewarded one fails
};

// The reward a rewarded advertisement reports, as its unit is configured.
// Zero values: the service's settings.
struct AdReward {
  std::string type;
  double amount = 0;
};

// Zero values are the defaults.
struct AdServiceSettings {
  float initSeconds = 0.0f;       // initialisation time; 0: 0.2 s
  float loadSeconds = 0.0f;       // from load to its outcome; 0: 0.5 s
  float rewardSeconds = 0.0f;     // rewarded countdown; 0: 5 s
  float autoCloseSeconds = 0.0f;  // full-screen ads close themselves after this long; 0: never
  AdFill fill[3] = {};            // by AdFormat
  bool ignoreNetwork = false;     // load even when the device has no network
  std::string rewardType;         // a reward's type unless the ad names one; empty: "reward"
  double rewardAmount = 0;        // a reward's amount unless the ad gives one; 0: 10

  float InitSeconds() const { return initSeconds > 0 ? initSeconds : 0.2f; }
  float LoadSeconds() const { return loadSeconds > 0 ? loadSeconds : 0.5f; }
  float RewardSeconds() const { return rewardSeconds > 0 ? rewardSeconds : 5.0f; }
  const std::string& RewardType() const;
  double RewardAmount() const { return rewardAmount > 0 ? rewardAmount : 10.0; }
};

// Reads a fill: "fill" | "none" | "fail-show" for every format, or a list
// such as "banner=none,rewarded=fail-show". False (settings untouched) if bad.
bool ParseAdFill(const std::string& fillText, AdServiceSettings& settings);

class AdService : public SceneSystem {
 public:
  AdService(Scene& scene, AdServiceSettings settings);
  ~AdService() override;
  AdService(const AdService&) = delete;
  AdService& operator=(const AdService&) = delete;

  void Step(float dt) override;
  int StepOrder() const override { return kStepOrder; }
  static constexpr int kStepOrder = -90;  // just after the UI's -100

  const AdServiceSettings& Settings() const { return settings_; }
  // New settings apply to loads and shows that start afterwards.
  void SetSettings(const AdServiceSettings& settings) { settings_ = settings; }

  // iOS's "pause the app during full-screen advertisements"; kept, not used.
  void SetiOSAppPauseOnBackground(bool pause) { iosPause_ = pause; }
  bool IOSAppPauseOnBackground() const { return iosPause_; }
  // Starts initialising; `onComplete` (may be null) runs at the step that
  // finishes it. Calling it again calls the new callback too.
  void Initialize(std::function<void()> onComplete);
  bool Initialized() const { return initialized_; }

  // New advertisements; `owner`, if given, bounds their lifetime.
  AdHandle CreateBannerView(const std::string& unitId, AdSize size, AdPosition position,
                            ObjectHandle owner = {});
  AdHandle CreateInterstitialAd(const std::string& unitId, ObjectHandle owner = {});
  AdHandle CreateRewardedAd(const std::string& unitId, ObjectHandle owner = {}, AdReward reward = {});

  // Attaches a handler for one event; several may be attached. Ignored for
  // a gone advertisement (as is every call below).
  void AddHandler(AdHandle ad, AdEvent event, AdHandler handler);
  // Starts a load; the outcome follows after loadSeconds. Ignored while shown.
  void LoadAd(AdHandle ad, const AdRequest& request);
  // Loaded and not yet shown (a banner: loaded).
  bool IsLoaded(AdHandle ad) const;
  // Shows an interstitial or rewarded advertisement (see the banner above).
  void Show(AdHandle ad);
  // Removes the advertisement and its view; no further events.
  void Destroy(AdHandle ad);

  // Queries for tests and automation.
  bool Exists(AdHandle ad) const;
  AdFormat FormatOf(AdHandle ad) const;  // Banner for a gone one
  std::string UnitIdOf(AdHandle ad) const;
  int LiveCount() const;
  int LiveCount(AdFormat format) const;
  // The full-screen advertisement on screen, or null.
  AdHandle Showing() const { return showing_; }
  // Seconds left of the shown rewarded advertisement's countdown (0: done or none).
  float RewardSecondsLeft() const;
  // Closes the full-screen advertisement on screen, as its close button does.
  bool CloseShowing();
  // Taps the shown banner (Opening, LeavingApplication, Closed).
  bool TapBanner();
  // How many banners are drawn now.
  int BannersShown() const;
  // Events delivered so far, per event.
  int DeliveredCount(AdEvent event) const { return delivered_[static_cast<int>(event)]; }

 private:
  struct Ad;
  struct Pending {
    AdHandle ad;
    AdEvent event;
    AdEventArgs args;
  };
  Ad* Get(AdHandle handle);
  const Ad* Get(AdHandle handle) const;
  AdHandle Create(AdFormat format, const std::string& unitId, ObjectHandle owner);
  void Queue(AdHandle ad, AdEvent event, AdEventArgs args = {});
  void Deliver();
  void Release(AdHandle handle);
  void FinishLoad(Ad& ad);
  void Close(Ad& ad);
  void CollectOrphans();
  void RefreshViews();
  void CreateView(Ad& ad);
  void RemoveView(Ad& ad);
  void UpdateCountdownText(const Ad& ad);

  Scene& scene_;
  AdServiceSettings settings_;
  struct Slot;
  std::vector<Slot> slots_;
  std::vector<Pending> queue_;
  std::vector<std::function<void()>> initCallbacks_;
  float initLeft_ = 0.0f;
  bool initializing_ = false;
  bool initialized_ = false;
  bool iosPause_ = false;
  AdHandle showing_;
  int delivered_[7] = {};
};

// The scene's advertising service, added if missing with the ad settings of
// the scene's DeviceServices (device_services.h; the defaults without one).
AdService& EnsureAdService(Scene& scene);
// Whether `unitId` has the form ca-app-pub-<16 digits>/<10 digits>.
bool IsValidAdUnitId(const std::string& unitId);

}  // namespace engine
