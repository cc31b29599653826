/*
 * Keeps one ServiceConfig per scene in a scene system that the first SetConfig creates. The
 * command-line options write only into the struct they were given, so parsed values reach a scene
 * once SetConfig is called with that struct.
 */
#include "services/service_config.h"

#include <memory>

#include "engine/core/command_line.h"
#include "engine/scene/scene.h"
#include "engine/services/ad_service.h"
#include "engine/services/url_opener.h"

namespace game {

namespace {

// Holds a scene's configuration; no per-frame work.
class ConfigHolder : public engine::SceneSystem {
 public:
  ServiceConfig config;
};

}  // namespace

const ServiceConfig& Config(const engine::Scene& scene) {
  // Static, so the returned reference stays valid. One taken before the first SetConfig keeps
  // showing these defaults afterwards.
  static const ServiceConfig kDefaults;
  const ConfigHolder* holder = scene.GetSystem<ConfigHolder>();
  return holder ? holder->config : kDefaults;
}

void SetConfig(engine::Scene& scene, const ServiceConfig& config) {
  ConfigHolder* holder = scene.GetSystem<ConfigHolder>();
  if (!holder) holder = &static_cast<ConfigHolder&>(scene.AddSystem(std::make_unique<ConfigHolder>()));
  holder->config = config;
}

void AddServiceConfigOptions(engine::CommandLine& cl, ServiceConfig& config) {
  // Builds the handler for one field, chosen by member pointer. The handler copies field, since
  // that parameter is gone by the time options are parsed, but refers to the caller's config, so
  // the values land there.
  auto unit = [&config](std::string ServiceConfig::*field) {
    return [&config, field](const std::string& v) {
      if (!engine::IsValidAdUnitId(v)) return false;
      config.*field = v;
      return true;
    };
  };
  auto url = [&config](std::string ServiceConfig::*field) {
    return [&config, field](const std::string& v) {
      if (!engine::IsOpenableUrl(v)) return false;
      config.*field = v;
      return true;
    };
  };
  cl.AddOption("ad-banner-unit", "ID", "banner advertisement unit (ca-app-pub-<16 digits>/<10 digits>)",
               unit(&ServiceConfig::bannerUnitId));
  cl.AddOption("ad-interstitial-unit", "ID", "interstitial advertisement unit", unit(&ServiceConfig::interstitialUnitId));
  cl.AddOption("ad-rewarded-unit", "ID", "rewarded advertisement unit", unit(&ServiceConfig::rewardedUnitId));
  cl.AddOption("privacy-policy-url", "URL", "page of the privacy-policy button (http or https)",
               url(&ServiceConfig::privacyPolicyUrl));
  cl.AddOption("more-games-url", "URL", "page of the more-games button (http or https)",
               url(&ServiceConfig::moreGamesUrl));
}

}  // namespace game
