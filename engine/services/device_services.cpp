/*
 * Holds one scene's device state and wires it up at start. BindDeviceServices finds or adds the
 * DeviceServices, binds the notification centre to the store's database, installs screen capture,
 * then passes the ad settings on. The centre reads time through Now(), so a replaced clock also
 * reaches a centre that is already bound.
 */
#include "engine/services/device_services.h"

#include "engine/services/ad_service.h"
#include "engine/services/screen_capture.h"
#include "engine/store/store.h"

namespace engine {

DeviceServices::DeviceServices(ServiceSettings settings) : settings_(std::move(settings)) {}

// The centre goes first: its clock calls back into this.
DeviceServices::~DeviceServices() { notifications_.reset(); }

int64_t DeviceServices::Now() const { return clock_ ? clock_() : SystemClockNow(); }

void DeviceServices::BindStore(Store* store) {
  // Dropped first, so a null store or one without a database leaves no centre.
  notifications_.reset();
  if (store && store->Database()) {
    notifications_ = std::make_unique<NotificationCenter>(store->Database(), [this] { return Now(); });
  }
}

DeviceServices& EnsureDeviceServices(Scene& scene) {
  if (DeviceServices* devices = scene.GetSystem<DeviceServices>()) return *devices;
  return static_cast<DeviceServices&>(scene.AddSystem(std::make_unique<DeviceServices>()));
}

NetworkReachability GetNetworkReachability(const Scene& scene) {
  const DeviceServices* devices = scene.GetSystem<DeviceServices>();
  return devices ? devices->Reachability() : GetNetworkReachability(NetworkMode::Auto);
}

void BindDeviceServices(Scene& scene, Store* store, const std::string& dataFolder,
                        std::function<void(const std::string&)> capture, bool headless) {
  DeviceServices& devices = EnsureDeviceServices(scene);
  devices.BindStore(store);
  InstallScreenCapture(scene, dataFolder, std::move(capture));
  AdServiceSettings ads = devices.Settings().ads;
  // Changes only the local copy; Settings() keeps the configured value. The default 5 s countdown
  // gives 6 s here.
  if (headless && ads.autoCloseSeconds <= 0.0f) ads.autoCloseSeconds = ads.RewardSeconds() + 1.0f;
  EnsureAdService(scene).SetSettings(ads);
}

}  // namespace engine
