// Service configuration: the advertisement unit identifiers and web links.
//
// The only configuration values of the game: one advertisement unit
// identifier each for the banner, the interstitial and the rewarded
// advertisement (of the form the advertising service issues), and the two
// web addresses the title's link buttons open. Each has a built-in default
// and a command-line option; there is no configuration file. The values are
// the running game's own (AttachGame installs them in its engine's scene),
// so two games in one process never see each other's.
//
// Not here: the advertising policy (director/), the services (engine/services/).
#pragma once

#include <string>

namespace engine {
class CommandLine;
class Scene;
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

// The values of the game running in `scene`: those installed with
// SetConfig, else the defaults. The reference lives as long as the scene.
const ServiceConfig& Config(const engine::Scene& scene);
// Installs `config` as the scene's (AttachGame does, before the first frame).
void SetConfig(engine::Scene& scene, const ServiceConfig& config);
// Declares --ad-banner-unit, --ad-interstitial-unit, --ad-rewarded-unit,
// --privacy-policy-url and --more-games-url, writing into `config` (which
// must outlive `cl`). Bad values are refused and change nothing.
void AddServiceConfigOptions(engine::CommandLine& cl, ServiceConfig& config);

}  // namespace game
