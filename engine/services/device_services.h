// Device services: wiring the platform stand-ins into a running engine.
//
// The engine binds them when it starts (after its store opens, before the
// first scene loads) and unbinds them when it goes: the notification centre
// works in the store's file, the screen capture writes into the data folder
// through the engine's capture, and the advertising service joins the scene.
// AddServiceOptions declares the services' command-line options; their
// values are process-wide defaults that every later engine picks up.
//
// Not here: the services themselves (ad_service.h, haptic_service.h,
// notification_center.h, network.h, screen_capture.h, url_opener.h).
#pragma once

#include <functional>
#include <string>

namespace engine {

class CommandLine;
class Scene;
class Store;

// Options: --ad-fill, --ad-load-seconds, --ad-reward-seconds,
// --ad-auto-close, --notifications. (The game declares --network; it sets
// the mode of network.h.)
void AddServiceOptions(CommandLine& cl);
// --notifications was given: list the pending notifications and exit.
bool NotificationListRequested();
void SetNotificationListRequested(bool requested);

// Binds the services to this scene, store (may be null) and data folder;
// `capture` takes the full path of each screen capture request. Headless,
// nobody can press an advertisement's close button: unless --ad-auto-close
// says otherwise, full-screen advertisements close themselves one second
// after a rewarded one would have earned its reward.
void BindDeviceServices(Scene& scene, Store* store, const std::string& dataFolder,
                        std::function<void(const std::string&)> capture, bool headless);
// Binds the store-backed services again to `store`'s current database (after
// it replaced its file); nothing unless it is the bound store.
void RebindDeviceServicesStore(Store* store);
// Unbinds the store-backed services (before the store closes).
void UnbindDeviceServices(Store* store);

}  // namespace engine
