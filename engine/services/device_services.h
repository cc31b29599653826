// DeviceServices: the platform stand-ins of one engine, held by its scene.
//
// A scene system without per-frame work that owns the device state of one
// engine: its service settings, the network mode, the haptic service, the
// URL opener, and the notification centre on the store's file with its
// clock. Two engines (or two test fixtures) in one process each have their
// own, so neither sees the other's mode, switch, records or save file. The
// engine adds it to its scene when it is made (EngineSettings::services) and
// binds it when it starts (after its store opens, before the first scene
// loads): the notification centre works in the store's file, the screen
// capture writes into the data folder through the engine's capture, and the
// advertising service joins the scene. The scene's end takes it, before the
// store closes.
//
// Not here: the services themselves (ad_service.h, haptic_service.h,
// notification_center.h, network.h, screen_capture.h, url_opener.h), the
// options (service_settings.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/scene.h"
#include "engine/services/haptic_service.h"
#include "engine/services/network.h"
#include "engine/services/notification_center.h"
#include "engine/services/service_settings.h"
#include "engine/services/url_opener.h"

namespace engine {

class Store;

class DeviceServices : public SceneSystem {
 public:
  // No store bound, the mode and ad settings as given.
  explicit DeviceServices(ServiceSettings settings = {});
  ~DeviceServices() override;
  DeviceServices(const DeviceServices&) = delete;
  DeviceServices& operator=(const DeviceServices&) = delete;

  // The settings it was made with, the network mode as set since.
  const ServiceSettings& Settings() const { return settings_; }

  // Forces the network's answer or lets the interfaces decide; at once.
  void SetNetworkMode(NetworkMode mode) { settings_.network = mode; }
  NetworkMode GetNetworkMode() const { return settings_.network; }
  // The device's reachability now, this engine's mode applied.
  NetworkReachability Reachability() const { return GetNetworkReachability(settings_.network); }

  // This engine's haptic service and URL opener (live as long as this).
  HapticService& Haptics() { return haptics_; }
  UrlOpener& Urls() { return urls_; }

  // The notification centre on the bound store's file; null while none is bound.
  NotificationCenter* Notifications() { return notifications_.get(); }
  // Now by the centre's clock, seconds since the epoch.
  int64_t Now() const;
  // Replaces the centre's clock (null: the system's again).
  void SetClockForTesting(std::function<int64_t()> clock) { clock_ = std::move(clock); }
  // Binds the centre to `store`'s current database (null unbinds); the
  // engine calls it at start and after the store replaced its file.
  void BindStore(Store* store);

 private:
  ServiceSettings settings_;
  HapticService haptics_;
  UrlOpener urls_;
  std::function<int64_t()> clock_;
  std::unique_ptr<NotificationCenter> notifications_;
};

// The scene's device services, added with default settings if missing.
DeviceServices& EnsureDeviceServices(Scene& scene);
// The reachability under the scene's network mode (without device services:
// what the interfaces say).
NetworkReachability GetNetworkReachability(const Scene& scene);

// Binds the scene's device services to this store (may be null) and data
// folder; `capture` takes the full path of each screen capture request.
// Headless, nobody can press an advertisement's close button: unless the ad
// settings say otherwise, full-screen advertisements close themselves one
// second after a rewarded one would have earned its reward.
void BindDeviceServices(Scene& scene, Store* store, const std::string& dataFolder,
                        std::function<void(const std::string&)> capture, bool headless);

}  // namespace engine
