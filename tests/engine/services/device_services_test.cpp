// Network reachability, the URL opener, screen capture requests, the
// services an engine binds at start, and how two engines keep them apart.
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
#include "engine/services/service_settings.h"
#include "engine/services/url_opener.h"
#include "engine/store/store.h"
#include "engine/testing/harness.h"

namespace {

TEST(Network, ModeForcesTheAnswer) {
  struct Case {
    const char* text;
    bool ok;
    // For refused text this is the value set before the call, so a refusal must leave the output
    // as it was.
    engine::NetworkMode mode;
  } cases[] = {
      {"auto", true, engine::NetworkMode::Auto},       {"online", true, engine::NetworkMode::Online},
      {"offline", true, engine::NetworkMode::Offline}, {"Online", false, engine::NetworkMode::Auto},
      {"", false, engine::NetworkMode::Auto},
  };
  for (const Case& c : cases) {
    // Set afresh for each row: otherwise "Online" would start from the Offline left by the row
    // before it and miss its expected Auto.
    engine::NetworkMode mode = engine::NetworkMode::Auto;
    EXPECT_EQ(engine::ParseNetworkMode(c.text, mode), c.ok) << c.text;
    EXPECT_EQ(mode, c.mode) << c.text;
  }
  EXPECT_EQ(engine::GetNetworkReachability(engine::NetworkMode::Offline), engine::NetworkReachability::NotReachable);
  EXPECT_EQ(engine::GetNetworkReachability(engine::NetworkMode::Online),
            engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  // The machine's own state is unknown here, so both sides are reduced to yes or no and only have
  // to agree.
  EXPECT_EQ(engine::GetNetworkReachability(engine::NetworkMode::Auto) != engine::NetworkReachability::NotReachable,
            engine::AnyInterfaceUp());
  // A scene without device services asks the interfaces.
  engine::Scene bare;
  EXPECT_EQ(engine::GetNetworkReachability(bare), engine::GetNetworkReachability(engine::NetworkMode::Auto));
}

TEST(UrlOpener, HandsOnOnlyWebAddresses) {
  std::vector<std::string> handed;
  engine::UrlOpener opener;
  // Replaces the platform's opener, so no browser starts, and records which addresses get past the
  // opener's own check.
  opener.SetOpenerForTesting([&](const std::string& url) {
    handed.push_back(url);
    return true;
  });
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
  // Counts the rows that should be opened, two in this table, to compare with what was really
  // handed on.
  size_t expected = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(opener.Open(c.url), c.opened) << c.url;
    expected += c.opened ? 1 : 0;
  }
  // A refused address must not reach the callback at all; the return value checked above would not
  // show that.
  EXPECT_EQ(handed.size(), expected);
  EXPECT_EQ(opener.Opened(), handed);

  // A platform failure is reported and not remembered.
  opener.SetOpenerForTesting([](const std::string&) { return false; });
  // The address is well formed, so the refusal can come only from the failing callback.
  EXPECT_FALSE(opener.Open("https://example.com/"));
  EXPECT_EQ(opener.Opened().size(), expected);
  opener.ClearOpened();
  EXPECT_TRUE(opener.Opened().empty());
}

TEST(ScreenCapture, NamesLandInTheDataFolder) {
  engine::Harness::Options o;
  // Without a scene to load, no capture system is in place yet, which the first request below
  // depends on.
  o.loadScene = false;
  engine::Harness h(o);
  engine::Scene& scene = h.GetScene();
  EXPECT_FALSE(engine::CaptureScreenshot(scene, "image.png")) << "nothing installed";

  std::vector<std::string> sunk;
  // The sink receives the finished path, not the name that was asked for, so the list shows how
  // each name was resolved.
  engine::InstallScreenCapture(scene, "/data/game", [&](const std::string& p) { sunk.push_back(p); });
  EXPECT_TRUE(engine::CaptureScreenshot(scene, "image.png"));
  EXPECT_TRUE(engine::CaptureScreenshot(scene, "shots/b.png"));
  // An absolute path is kept as given and not put under the data folder.
  EXPECT_TRUE(engine::CaptureScreenshot(scene, "/tmp/absolute.png"));
  EXPECT_FALSE(engine::CaptureScreenshot(scene, ""));
  EXPECT_FALSE(engine::CaptureScreenshot(scene, "../outside.png"));
  // Starts inside the folder but climbs out: from /data/game it would end at /data/outside.png.
  // Looking for ".." at the front alone would let it through.
  EXPECT_FALSE(engine::CaptureScreenshot(scene, "shots/../../outside.png"));
  // Three of the six requests arrive, in the order made; the refused ones leave no entry.
  EXPECT_EQ(sunk, (std::vector<std::string>{"/data/game/image.png", "/data/game/shots/b.png", "/tmp/absolute.png"}));
  // Installing again rebinds the one system.
  engine::InstallScreenCapture(scene, "/other", nullptr);
  // With a null sink the request is still accepted, and its path can be read from the system's own
  // list.
  EXPECT_TRUE(engine::CaptureScreenshot(scene, "image.png"));
  EXPECT_EQ(scene.GetSystem<engine::ScreenCapture>()->Requests().back(), "/other/image.png");
}

// A content folder with one empty scene, removed afterwards.
class EmptyContent {
 public:
  EmptyContent() : folder_(engine::MakeTempFolder("stillstep-content-")) {
    std::filesystem::create_directories(folder_ + "/Scene");
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before an engine reads it.
    std::ofstream(folder_ + "/Scene/BuildList.json") << R"(["Scene/Empty"])";
    std::ofstream(folder_ + "/Scene/Empty.json") << R"({ "objects": [] })";
  }
  // Takes the whole folder away, so this object has to outlive the engines started on it. The
  // tests declare it before their harnesses, and locals are destroyed in reverse order.
  ~EmptyContent() { engine::RemoveFolder(folder_); }
  // Harness options of an engine that starts on this content.
  engine::Harness::Options Options() const {
    // Returned by value, so a test with two engines can give each its own changes over the same
    // content.
    engine::Harness::Options o;
    o.resourceDir = folder_;
    return o;
  }

 private:
  std::string folder_;
};

TEST(DeviceServices, AnEngineBindsThemToItsStoreAndFolder) {
  const EmptyContent content;
  {
    // The inner block ends this engine before the content folder is removed.
    engine::Harness h(content.Options());
    ASSERT_TRUE(h.Ok()) << h.InitError();
    engine::DeviceServices* devices = h.GetScene().GetSystem<engine::DeviceServices>();
    ASSERT_NE(devices, nullptr) << "the engine adds them to its scene";
    ASSERT_NE(devices->Notifications(), nullptr);
    EXPECT_TRUE(devices->Notifications()->Ok());
    ASSERT_NE(h.GetScene().GetSystem<engine::AdService>(), nullptr);
    // Headless, full-screen advertisements close themselves after the reward.
    EXPECT_FLOAT_EQ(h.GetScene().GetSystem<engine::AdService>()->Settings().autoCloseSeconds, 6.0f);
    ASSERT_TRUE(engine::CaptureScreenshot(h.GetScene(), "image.png"));
    // The folder the engine bound at start is the harness's data folder, not the content folder.
    EXPECT_EQ(h.GetScene().GetSystem<engine::ScreenCapture>()->Requests().back(), h.DataDir() + "/image.png");
    h.Step();  // headless: the request is dropped with a warning, nothing written
    EXPECT_FALSE(std::filesystem::exists(h.DataDir() + "/image.png"));
  }
}

TEST(DeviceServices, OptionsSetTheGivenSettingsOnly) {
  engine::ServiceSettings settings;
  engine::CommandLine cl;
  // The options write into settings when the line is parsed, so settings must stay alive as long
  // as the parser is used.
  engine::AddServiceOptions(cl, settings);
  // Mixes both spellings, "--name=value" and "--name value", and ends with a flag that takes no
  // value.
  const char* argv[] = {"stillstep", "--ad-fill", "rewarded=none", "--ad-load-seconds=2",
                        "--ad-reward-seconds", "3.5", "--ad-auto-close", "8", "--notifications"};
  std::string error;
  // The count of nine includes the program name and the values standing as words of their own.
  ASSERT_TRUE(cl.Parse(9, argv, &error)) << error;
  const engine::AdServiceSettings& s = settings.ads;
  // "rewarded=none" changes the entry at index 2; index 0 was not named and keeps its default.
  EXPECT_EQ(s.fill[2], engine::AdFill::NoFill);
  EXPECT_EQ(s.fill[0], engine::AdFill::Fill);
  EXPECT_FLOAT_EQ(s.loadSeconds, 2.0f);
  EXPECT_FLOAT_EQ(s.rewardSeconds, 3.5f);
  EXPECT_FLOAT_EQ(s.autoCloseSeconds, 8.0f);
  EXPECT_TRUE(settings.listNotifications);
  // Another engine's settings are untouched by these options.
  const engine::ServiceSettings other;
  EXPECT_FALSE(other.listNotifications);
  EXPECT_FLOAT_EQ(other.ads.LoadSeconds(), 0.5f);
  // One negative number, one word that is no number and one unknown fill word: each must make the
  // whole parse fail.
  for (const char* bad : {"--ad-load-seconds=-1", "--ad-reward-seconds=abc", "--ad-fill=sometimes"}) {
    const char* args[] = {"stillstep", bad};
    EXPECT_FALSE(cl.Parse(2, args, &error)) << bad;
  }
}

TEST(DeviceServices, SecondsReadTheSameInEveryLocale) {
  // Under a comma-decimal locale (where the machine has one) "0,5" must stay
  // refused and "2.5" read as two and a half.
  const std::string savedLocale = std::setlocale(LC_ALL, nullptr);
  // Where the machine lacks this locale the call returns null and changes nothing; the rows then
  // run under the current locale, and the failure message tells which it was.
  const bool comma = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  engine::ServiceSettings settings;
  engine::CommandLine cl;
  engine::AddServiceOptions(cl, settings);
  // The rows sit on both ends of the range: 0 and 3600 are accepted, -1 and 3600.5 refused. The
  // number must also fill the whole text, without spaces or a unit.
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
    // A marker outside the accepted range, so a refused row that still wrote something would be
    // noticed.
    settings.ads.loadSeconds = -7.0f;
    // Kept in a named string because argv holds only a pointer into it during the parse.
    const std::string arg = std::string("--ad-load-seconds=") + c.text;
    const char* argv[] = {"stillstep", arg.c_str()};
    std::string error;
    EXPECT_EQ(cl.Parse(2, argv, &error), c.ok) << "'" << c.text << "' (comma locale: " << comma << ")";
    // Compared exactly, since the accepted values here are all exact in a float.
    EXPECT_EQ(settings.ads.loadSeconds, c.ok ? c.seconds : -7.0f) << "'" << c.text << "'";
  }
  // The locale belongs to the whole process, so later tests would inherit it if it were not put
  // back.
  std::setlocale(LC_ALL, savedLocale.c_str());
}

TEST(DeviceServices, TwoEnginesSideBySideKeepTheirOwn) {
  // One engine offline, the other online; each with its own save file,
  // clock, haptic switch, opened links, advertisement settings and
  // notification-list flag.
  const EmptyContent content;
  engine::Harness::Options offline = content.Options();
  offline.services.network = engine::NetworkMode::Offline;
  offline.services.ads.rewardSeconds = 2.0f;
  offline.services.listNotifications = true;
  engine::Harness::Options online = content.Options();
  online.services.network = engine::NetworkMode::Online;
  // Both engines live at the same time; run one after the other they could share state without it
  // showing.
  engine::Harness a(offline);
  engine::Harness b(online);
  ASSERT_TRUE(a.Ok()) << a.InitError();
  ASSERT_TRUE(b.Ok()) << b.InitError();
  ASSERT_NE(a.GetScene().GetSystem<engine::AdService>(), nullptr);
  ASSERT_NE(b.GetScene().GetSystem<engine::AdService>(), nullptr);
  engine::DeviceServices& da = engine::EnsureDeviceServices(a.GetScene());
  engine::DeviceServices& db = engine::EnsureDeviceServices(b.GetScene());
  ASSERT_NE(&da, &db);

  EXPECT_EQ(engine::GetNetworkReachability(a.GetScene()), engine::NetworkReachability::NotReachable);
  EXPECT_EQ(engine::GetNetworkReachability(b.GetScene()), engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  // Both modes are swapped at run time. A shared mode would leave both engines with the last one
  // set, Offline, and the first check below would fail.
  da.SetNetworkMode(engine::NetworkMode::Online);
  db.SetNetworkMode(engine::NetworkMode::Offline);
  EXPECT_EQ(da.Reachability(), engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  EXPECT_EQ(db.Reachability(), engine::NetworkReachability::NotReachable);

  EXPECT_TRUE(da.Settings().listNotifications);
  EXPECT_FALSE(db.Settings().listNotifications);
  EXPECT_FLOAT_EQ(a.GetScene().GetSystem<engine::AdService>()->Settings().RewardSeconds(), 2.0f);
  // This engine was given no reward time, so the default of 5 seconds shows that the other's 2 did
  // not reach it.
  EXPECT_FLOAT_EQ(b.GetScene().GetSystem<engine::AdService>()->Settings().RewardSeconds(), 5.0f);

  // Only one switch is turned off, then both get the same request: one counts it as silenced, the
  // other as played.
  da.Haptics().SetHapticsActive(false);
  da.Haptics().Trigger(engine::HapticTypes::Success);
  db.Haptics().Trigger(engine::HapticTypes::Success);
  EXPECT_FALSE(da.Haptics().HapticsActive());
  EXPECT_TRUE(db.Haptics().HapticsActive());
  EXPECT_EQ(da.Haptics().SilencedCount(), 1);
  EXPECT_EQ(db.Haptics().PlayedCount(), 1);

  for (engine::DeviceServices* d : {&da, &db}) d->Urls().SetOpenerForTesting([](const std::string&) { return true; });
  ASSERT_TRUE(da.Urls().Open("https://a.example/"));
  EXPECT_EQ(da.Urls().Opened(), std::vector<std::string>{"https://a.example/"});
  EXPECT_TRUE(db.Urls().Opened().empty());

  // Each centre is on its own engine's file, by its own clock.
  int64_t nowA = 1767225600, nowB = nowA + 86400 * 30;
  // The clocks hold references, so changing the variable later moves that engine's time.
  da.SetClockForTesting([&] { return nowA; });
  db.SetClockForTesting([&] { return nowB; });
  ASSERT_NE(da.Notifications(), nullptr);
  ASSERT_NE(db.Notifications(), nullptr);
  // The channel comes first because the notification below is sent to it by its id.
  ASSERT_TRUE(da.Notifications()->RegisterChannel({"c", "n", "d", engine::NotificationImportance::High}));
  engine::Notification n;
  // Due one hour ahead of this engine's clock, at 1767229200.
  n.fireTime = engine::ToLocalDateTime(nowA + 3600);
  ASSERT_GT(da.Notifications()->SendNotification(n, "c"), 0);
  EXPECT_EQ(da.Notifications()->Pending().size(), 1u);
  EXPECT_TRUE(db.Notifications()->All().empty()) << "b's save file holds none of a's";
  EXPECT_EQ(da.Notifications()->All()[0].createdEpoch, nowA);
  // Two hours on, one hour past the due time, so the notification is no longer pending.
  nowA += 7200;
  EXPECT_TRUE(da.Notifications()->Pending().empty()) << "a's clock moved past it";
  EXPECT_EQ(db.Now(), nowB) << "b's did not";
}

}  // namespace
