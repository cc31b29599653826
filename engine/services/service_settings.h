// ServiceSettings: the options of one engine's device services.
//
// Part of EngineSettings: the network mode, the advertising service's
// settings, and whether the program only lists the save file's
// notifications. Zero values are the defaults. AddServiceOptions declares the
// command-line options that set them; each engine takes its own copy, so no
// option reaches past the engine it was given to.
//
// Not here: the services that read them (device_services.h).
#pragma once

#include "engine/services/ad_service.h"
#include "engine/services/network.h"

namespace engine {

class CommandLine;

// Zero values are the defaults.
struct ServiceSettings {
  NetworkMode network = NetworkMode::Auto;  // forced reachability (the application declares --network)
  AdServiceSettings ads;                    // what the advertising service starts with
  bool listNotifications = false;           // --notifications: list the save file's reminders, then exit
};

// Declares --ad-fill, --ad-load-seconds, --ad-reward-seconds, --ad-auto-close
// and --notifications, writing into `settings` (which must outlive `cl`).
void AddServiceOptions(CommandLine& cl, ServiceSettings& settings);

}  // namespace engine
