#include "engine/services/device_services.h"

#include "engine/core/command_line.h"
#include "engine/core/number_text.h"
#include "engine/services/ad_service.h"
#include "engine/services/notification_center.h"
#include "engine/services/screen_capture.h"
#include "engine/store/store.h"

namespace engine {
namespace {

bool g_listNotifications = false;
Store* g_boundStore = nullptr;

// Decimal seconds from 0 to an hour, read the same in every locale.
bool ParseSeconds(const std::string& text, float& out) {
  float v = 0.0f;
  if (!ParseFloat(text, v) || v < 0.0f || v > 3600.0f) return false;
  out = v;
  return true;
}

}  // namespace

void AddServiceOptions(CommandLine& cl) {
  cl.AddOption("ad-fill", "FILL",
               "advertisement loads: fill, none or fail-show, or per format (banner=none,rewarded=fail-show)",
               [](const std::string& v) { return ParseAdFill(v, DefaultAdServiceSettings()); });
  cl.AddOption("ad-load-seconds", "S", "seconds from an advertisement's load to its outcome (default 0.5)",
               [](const std::string& v) { return ParseSeconds(v, DefaultAdServiceSettings().loadSeconds); });
  cl.AddOption("ad-reward-seconds", "S", "countdown of a rewarded advertisement (default 5)",
               [](const std::string& v) { return ParseSeconds(v, DefaultAdServiceSettings().rewardSeconds); });
  cl.AddOption("ad-auto-close", "S", "full-screen advertisements close themselves after S seconds (default: never; headless: 6)",
               [](const std::string& v) { return ParseSeconds(v, DefaultAdServiceSettings().autoCloseSeconds); });
  cl.AddFlag("notifications", "list the pending reminder notifications of the save file, then exit",
             [](const std::string&) { g_listNotifications = true; });
}

bool NotificationListRequested() { return g_listNotifications; }
void SetNotificationListRequested(bool requested) { g_listNotifications = requested; }

void BindDeviceServices(Scene& scene, Store* store, const std::string& dataFolder,
                        std::function<void(const std::string&)> capture, bool headless) {
  BindNotifications(store ? store->Database() : nullptr);
  g_boundStore = store;
  InstallScreenCapture(scene, dataFolder, std::move(capture));
  AdServiceSettings ads = DefaultAdServiceSettings();
  if (headless && ads.autoCloseSeconds <= 0.0f) ads.autoCloseSeconds = ads.RewardSeconds() + 1.0f;
  EnsureAdService(scene).SetSettings(ads);
}

void RebindDeviceServicesStore(Store* store) {
  if (store != g_boundStore || !store) return;
  BindNotifications(store->Database());
}

void UnbindDeviceServices(Store* store) {
  // Only the engine that bound the centre unbinds it.
  if (store != g_boundStore) return;
  BindNotifications(nullptr);
  g_boundStore = nullptr;
}

}  // namespace engine
