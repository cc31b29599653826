#include "services/service_config.h"

#include "engine/core/command_line.h"
#include "engine/services/ad_service.h"
#include "engine/services/url_opener.h"

namespace game {

ServiceConfig& Config() {
  static ServiceConfig config;
  return config;
}

void AddServiceConfigOptions(engine::CommandLine& cl) {
  auto unit = [](std::string ServiceConfig::*field) {
    return [field](const std::string& v) {
      if (!engine::IsValidAdUnitId(v)) return false;
      Config().*field = v;
      return true;
    };
  };
  auto url = [](std::string ServiceConfig::*field) {
    return [field](const std::string& v) {
      if (!engine::IsOpenableUrl(v)) return false;
      Config().*field = v;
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
