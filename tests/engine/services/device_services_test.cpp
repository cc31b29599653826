// Network reachability, the URL opener, screen capture requests and the
// services an engine binds at start.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/command_line.h"
#include "engine/services/ad_service.h"
#include "engine/services/device_services.h"
#include "engine/services/network.h"
#include "engine/services/notification_center.h"
#include "engine/services/screen_capture.h"
#include "engine/services/url_opener.h"
#include "engine/testing/harness.h"

namespace {

TEST(Network, ModeForcesTheAnswer) {
  struct Case {
    const char* text;
    bool ok;
    engine::NetworkMode mode;
  } cases[] = {
      {"auto", true, engine::NetworkMode::Auto},       {"online", true, engine::NetworkMode::Online},
      {"offline", true, engine::NetworkMode::Offline}, {"Online", false, engine::NetworkMode::Auto},
      {"", false, engine::NetworkMode::Auto},
  };
  for (const Case& c : cases) {
    engine::NetworkMode mode = engine::NetworkMode::Auto;
    EXPECT_EQ(engine::ParseNetworkMode(c.text, mode), c.ok) << c.text;
    EXPECT_EQ(mode, c.mode) << c.text;
  }
  engine::SetNetworkMode(engine::NetworkMode::Offline);
  EXPECT_EQ(engine::GetNetworkReachability(), engine::NetworkReachability::NotReachable);
  engine::SetNetworkMode(engine::NetworkMode::Online);
  EXPECT_EQ(engine::GetNetworkReachability(), engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  engine::SetNetworkMode(engine::NetworkMode::Auto);
  EXPECT_EQ(engine::GetNetworkReachability() != engine::NetworkReachability::NotReachable, engine::AnyInterfaceUp());
}

TEST(UrlOpener, HandsOnOnlyWebAddresses) {
  std::vector<std::string> handed;
  engine::SetUrlOpenerForTesting([&](const std::string& url) {
    handed.push_back(url);
    return true;
  });
  engine::ClearOpenedUrls();
  struct Case {
    const char* url;
    bool opened;
  } cases[] = {
      {"https://play.google.com/store/apps/developer?id=Quillmarsh", true},
      {"http://quillmarsh.example/privacy", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"https:///path", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--option", false},
      {"", false},
      {"HTTPS://EXAMPLE.COM", false},
  };
  size_t expected = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(engine::OpenUrl(c.url), c.opened) << c.url;
    expected += c.opened ? 1 : 0;
  }
  EXPECT_EQ(handed.size(), expected);
  EXPECT_EQ(engine::OpenedUrls(), handed);

  // A platform failure is reported and not remembered.
  engine::SetUrlOpenerForTesting([](const std::string&) { return false; });
  EXPECT_FALSE(engine::OpenUrl("https://example.com/"));
  EXPECT_EQ(engine::OpenedUrls().size(), expected);
  engine::SetUrlOpenerForTesting(nullptr);
  engine::ClearOpenedUrls();
}

TEST(ScreenCapture, NamesLandInTheDataFolder) {
  engine::Harness::Options o;
  o.loadScene = false;
  engine::Harness h(o);
  engine::Scene& scene = h.GetScene();
  EXPECT_FALSE(engine::CaptureScreenshot(scene, "image.png")) << "nothing installed";

  std::vector<std::string> sunk;
  engine::InstallScreenCapture(scene, "/data/game", [&](const std::string& p) { sunk.push_back(p); });
  EXPECT_TRUE(engine::CaptureScreenshot(scene, "image.png"));
  EXPECT_TRUE(engine::CaptureScreenshot(scene, "shots/b.png"));
  EXPECT_TRUE(engine::CaptureScreenshot(scene, "/tmp/absolute.png"));
  EXPECT_FALSE(engine::CaptureScreenshot(scene, ""));
  EXPECT_FALSE(engine::CaptureScreenshot(scene, "../outside.png"));
  EXPECT_FALSE(engine::CaptureScreenshot(scene, "shots/../../outside.png"));
  EXPECT_EQ(sunk, (std::vector<std::string>{"/data/game/image.png", "/data/game/shots/b.png", "/tmp/absolute.png"}));
  // Installing again rebinds the one system.
  engine::InstallScreenCapture(scene, "/other", nullptr);
  EXPECT_TRUE(engine::CaptureScreenshot(scene, "image.png"));
  EXPECT_EQ(scene.GetSystem<engine::ScreenCapture>()->Requests().back(), "/other/image.png");
}

TEST(DeviceServices, AnEngineBindsThemToItsStoreAndFolder) {
  // A content folder with one empty scene.
  const std::string content = engine::MakeTempFolder("stillstep-content-");
  std::filesystem::create_directories(content + "/Scene");
  std::ofstream(content + "/Scene/BuildList.json") << R"(["Scene/Empty"])";
  std::ofstream(content + "/Scene/Empty.json") << R"({ "objects": [] })";
  {
    engine::Harness::Options o;
    o.resourceDir = content;
    engine::Harness h(o);
    ASSERT_TRUE(h.Ok()) << h.InitError();
    ASSERT_NE(engine::Notifications(), nullptr);
    EXPECT_TRUE(engine::Notifications()->Ok());
    ASSERT_NE(h.GetScene().GetSystem<engine::AdService>(), nullptr);
    // Headless, full-screen advertisements close themselves after the reward.
    EXPECT_FLOAT_EQ(h.GetScene().GetSystem<engine::AdService>()->Settings().autoCloseSeconds, 6.0f);
    ASSERT_TRUE(engine::CaptureScreenshot(h.GetScene(), "image.png"));
    EXPECT_EQ(h.GetScene().GetSystem<engine::ScreenCapture>()->Requests().back(), h.DataDir() + "/image.png");
    h.Step();  // headless: the request is dropped with a warning, nothing written
    EXPECT_FALSE(std::filesystem::exists(h.DataDir() + "/image.png"));
  }
  EXPECT_EQ(engine::Notifications(), nullptr) << "the engine unbinds the centre before its store closes";
  engine::RemoveFolder(content);
}

TEST(DeviceServices, OptionsSetTheProcessDefaults) {
  const engine::AdServiceSettings saved = engine::DefaultAdServiceSettings();
  engine::CommandLine cl;
  engine::AddServiceOptions(cl);
  const char* argv[] = {"stillstep", "--ad-fill", "rewarded=none", "--ad-load-seconds=2",
                        "--ad-reward-seconds", "3.5", "--ad-auto-close", "8", "--notifications"};
  std::string error;
  ASSERT_TRUE(cl.Parse(9, argv, &error)) << error;
  const engine::AdServiceSettings& s = engine::DefaultAdServiceSettings();
  EXPECT_EQ(s.fill[2], engine::AdFill::NoFill);
  EXPECT_EQ(s.fill[0], engine::AdFill::Fill);
  EXPECT_FLOAT_EQ(s.loadSeconds, 2.0f);
  EXPECT_FLOAT_EQ(s.rewardSeconds, 3.5f);
  EXPECT_FLOAT_EQ(s.autoCloseSeconds, 8.0f);
  EXPECT_TRUE(engine::NotificationListRequested());
  for (const char* bad : {"--ad-load-seconds=-1", "--ad-reward-seconds=abc", "--ad-fill=sometimes"}) {
    const char* args[] = {"stillstep", bad};
    EXPECT_FALSE(cl.Parse(2, args, &error)) << bad;
  }
  engine::DefaultAdServiceSettings() = saved;
  engine::SetNotificationListRequested(false);
}

TEST(DeviceServices, SecondsReadTheSameInEveryLocale) {
  // Under a comma-decimal locale (where the machine has one) "0,5" must stay
  // refused and "2.5" read as two and a half.
  const std::string savedLocale = std::setlocale(LC_ALL, nullptr);
  const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  const engine::AdServiceSettings saved = engine::DefaultAdServiceSettings();
  engine::CommandLine cl;
  engine::AddServiceOptions(cl);
  const struct {
    const char* text;
    bool ok;
    float seconds;
  } cases[] = {
      {"2.5", true, 2.5f},  {"0", true, 0.0f},      {"3600", true, 3600.0f}, {".25", true, 0.25f},
      {"1e1", true, 10.0f}, {"0,5", false, 0},      {"", false, 0},          {" 1", false, 0},
      {"1 ", false, 0},     {"-1", false, 0},       {"3600.5", false, 0},    {"inf", false, 0},
      {"nan", false, 0},    {"0x10", false, 0},     {"1s", false, 0},        {"1e99", false, 0},
  };
  for (const auto& c : cases) {
    engine::DefaultAdServiceSettings().loadSeconds = -7.0f;
    const std::string arg = std::string("--ad-load-seconds=") + c.text;
    const char* argv[] = {"stillstep", arg.c_str()};
    std::string error;
    EXPECT_EQ(cl.Parse(2, argv, &error), c.ok) << "'" << c.text << "' (comma locale: " << comma << ")";
    EXPECT_EQ(engine::DefaultAdServiceSettings().loadSeconds, c.ok ? c.seconds : -7.0f) << "'" << c.text << "'";
  }
  engine::DefaultAdServiceSettings() = saved;
  std::setlocale(LC_ALL, savedLocale.c_str());
}

}  // namespace
