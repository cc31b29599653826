// Service configuration: the advertisement unit identifiers and web links.
//
// The only configuration values of the game: one advertisement unit
// identifier each for the banner, the interstitial and the rewarded
// advertisement (of the form the advertising service issues), and the two
// web addresses the title's link buttons open. Each has a built-in default
// and a command-line option; there is no configuration file.
//
// Not here: the advertising policy (director/), the services (engine/services/).
#pragma once

#include <string>

namespace engine {
class CommandLine;
}

namespace game {

struct ServiceConfig {
  std::string bannerUnitId = "ca-app-pub-0000000000000000/1000000001";
  std::string interstitialUnitId = "ca-app-pub-0000000000000000/1000000002";
  std::string rewardedUnitId = "ca-app-pub-0000000000000000/1000000003";
  // The maker's privacy-policy page.
  std::string privacyPolicyUrl = "https://quillmarsh.example/privacy-policy";
  // The maker's developer page in the app store.
  std::string moreGamesUrl = "https://play.google.com/store/apps/developer?id=Quillmarsh";
};

// The values in force (process-wide; options change them before start).
ServiceConfig& Config();
// Declares --ad-banner-unit, --ad-interstitial-unit, --ad-rewarded-unit,
// --privacy-policy-url and --more-games-url. Bad values are refused.
void AddServiceConfigOptions(engine::CommandLine& cl);

}  // namespace game
