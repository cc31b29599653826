// The services as the director uses them on the real game scene: haptic
// moments and the haptics button, the reminders, the links and the fade.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "director/game_main.h"
#include "engine/scene/object.h"
#include "engine/services/device_services.h"
#include "engine/store/store.h"
#include "engine/ui/canvas.h"
#include "services/fade_manager.h"
#include "services/local_push_notification.h"
#include "services/service_config.h"
#include "tests/support/game_fixture.h"

namespace game {
namespace {

using engine::HapticService;

// Drives the game scene through GameFixture with button taps, frame steps and direct director
// calls, then reads the outcome from the device services, the store and FadeManager's class-wide
// state. The reminder tests also replace the notification clock, so hours pass without waiting.
// Where saved state matters, a fixture and the test share one data folder, and each fixture ends
// with its scope before the folder is opened again or removed.
constexpr const char* kTitle = "\xF0\x9F\x98\xA8You have to escape!\xF0\x9F\x98\xA8";
constexpr const char* kText =
    "\xF0\x9F\x8F\x83\xF0\x9F\x92\xA8\xF0\x9F\x92\xA8\xF0\x9F\x92\xA8The Grim Reaper is getting closer!\xF0\x9F\x91\xBB";

// The fixture's own device services.
engine::DeviceServices& Devices(GameFixture& game) { return engine::EnsureDeviceServices(game.Scene()); }

// A slot with no object counts as not shown, so a true result proves both that the object exists
// and that it is active.
bool Shown(GameMain& d, UI_NAME slot) {
  engine::Object* o = d.Ui(Slot(slot));
  return o && o->ActiveSelf();
}

TEST(DirectorHaptics, EveryMomentPlaysSelectionOnlyWhileOn) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "on" : "off");
    GameFixture game;
    ASSERT_TRUE(game.Ok());
    game.Step();
    GameMain& d = game.Director();
    if (!on) {
      ASSERT_TRUE(game.TapButton("Button_Haptic"));
      game.Step();
      ASSERT_EQ(d.hapticOn, 0);
    }
    ASSERT_TRUE(game.StartRun());
    HapticService& s = Devices(game).Haptics();
    // Taps and steps on the way into the run may already have counted, so the tally starts from
    // zero just before the first moment.
    s.ResetCounters();
    game.H().PointerDown();  // the run starts
    game.Step();
    ASSERT_TRUE(d.f_Run);
    d.SubActiveEvaluationText();  // a near pass while running
    d.SubSetPlayerFailFlag(true);  // a hit
    d.SubSetGameClearFlag(true);   // and the goal: the clear wins
    game.Step();
    ASSERT_EQ(d.status, GAME_STATUS::IS_GAME_CLEAR);
    // The press that starts the run, the near pass, the hit and the clear. Hit and clear are
    // flagged before the same step and still count separately, though only the clear decides the
    // status.
    const int moments = 4;
    EXPECT_EQ(s.PlayedCount(), on ? moments : 0);
    // Switched off, the requests must still reach the service and be counted as silenced: 0 played
    // and 4 silenced, against 4 and 0 when on.
    EXPECT_EQ(s.SilencedCount(), on ? 0 : moments);
    if (on) {
      EXPECT_EQ(s.LastKind(), engine::HapticTypes::Selection);
    }
  }
}

TEST(DirectorHaptics, ButtonTwiceStoresEachState) {
  GameFixture game;
  ASSERT_TRUE(game.Ok());
  game.Step();
  GameMain& d = game.Director();
  HapticService& s = Devices(game).Haptics();
  s.ResetCounters();
  engine::Store& store = game.Scene().GetStore();
  ASSERT_EQ(d.hapticOn, 1);
  EXPECT_FALSE(Shown(d, UI_NAME::IMAGE_HAPTIC_OFF));
  for (int expected : {0, 1}) {
    ASSERT_TRUE(game.TapButton("Button_Haptic"));
    game.Step();
    EXPECT_EQ(d.hapticOn, expected);
    // The fallback of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(store.GetInt("HAPTIC", -1), expected);
    EXPECT_EQ(Shown(d, UI_NAME::IMAGE_HAPTIC_OFF), expected != 1);
    EXPECT_EQ(s.HapticsActive(), expected == 1);
  }
  // The sum covers both counters, so even a silenced request from either tap would fail here.
  EXPECT_EQ(s.PlayedCount() + s.SilencedCount(), 0) << "the button plays no feedback of its own";
}

TEST(DirectorHaptics, StoredValueOtherThanOneStartsOff) {
  const std::string folder = engine::MakeTempFolder("stillstep-haptic-");
  // The value must be in the save file before the fixture opens it. Only 1 means on, so 2 has to
  // read as off.
  engine::Store::Open(folder + "/progress.db")->SetInt("HAPTIC", 2);
  GameFixture::Options o;
  o.dataDir = folder;
  {
    GameFixture game(o);
    game.Step();
    EXPECT_FALSE(Devices(game).Haptics().HapticsActive());
    EXPECT_TRUE(Shown(game.Director(), UI_NAME::IMAGE_HAPTIC_OFF));
  }
  engine::RemoveFolder(folder);
}

class DirectorReminders : public ::testing::Test {
 protected:
  // The game's notification centre, on the test's clock.
  engine::NotificationCenter* Centre(GameFixture& game) {
    // The lambda reads now_ at each call, so a test moves the centre's time just by adding to
    // now_. It captures the test object, which outlives the fixtures made inside the test bodies.
    Devices(game).SetClockForTesting([this] { return now_; });
    return Devices(game).Notifications();
  }
  // Epoch seconds; it stands still unless a test advances it.
  int64_t now_ = 1767225600;
};

TEST_F(DirectorReminders, ThreeStartsLeaveThreeRemindersFromTheLast) {
  GameFixture game;
  ASSERT_TRUE(game.Ok());
  engine::NotificationCenter* centre = Centre(game);
  ASSERT_NE(centre, nullptr);
  game.Step();
  GameMain& d = game.Director();
  for (int start = 0; start < 3; ++start) {
    // Spacing the starts 600 s apart makes leftovers visible: reminders from an earlier start
    // would raise the count above three or carry fire times 600 or 1200 s too early.
    now_ += 600;
    d.PushStartButton();
    game.Step(2);
  }
  const auto pending = centre->Pending();
  ASSERT_EQ(pending.size(), 3u);
  // One, two and four days in seconds.
  const int64_t delays[] = {86400, 172800, 345600};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // After three starts now_ is 1767225600 + 1800 = 1767227400, so the first reminder is due at
    // 1767313800. The index also checks that Pending lists them soonest first.
    EXPECT_EQ(pending[i].fireEpoch, now_ + delays[i]);
    EXPECT_EQ(pending[i].notification.number, i + 1);
    EXPECT_EQ(pending[i].channel, "ID 000");
    EXPECT_EQ(pending[i].notification.title, kTitle);
    EXPECT_EQ(pending[i].notification.text, kText);
    EXPECT_EQ(pending[i].notification.smallIcon, "icon_small");
    EXPECT_EQ(pending[i].notification.largeIcon, "icon_large");
  }
  const auto channels = centre->Channels();
  // Three starts must still leave a single channel, not one per start.
  ASSERT_EQ(channels.size(), 1u);
  EXPECT_EQ(channels[0].id, "ID 000");
  EXPECT_EQ(channels[0].name, "Quillmarsh");
  EXPECT_EQ(channels[0].description, "Local Push");
  EXPECT_EQ(channels[0].importance, engine::NotificationImportance::High);
}

TEST_F(DirectorReminders, StartWithoutNetworkSchedulesNothing) {
  GameFixture::Options o;
  o.network = NetworkMode::Offline;
  GameFixture game(o);
  engine::NotificationCenter* centre = Centre(game);
  ASSERT_NE(centre, nullptr);
  game.Step();
  ASSERT_TRUE(game.TapButton("Button_Start"));
  game.Step(5);
  EXPECT_TRUE(centre->All().empty());
  EXPECT_TRUE(LocalPushNotification::Pending(game.Scene()).empty());
}

TEST_F(DirectorReminders, FocusRegainedAnHourLaterClearsAll) {
  GameFixture game;
  engine::NotificationCenter* centre = Centre(game);
  ASSERT_NE(centre, nullptr);
  game.Step();
  ASSERT_TRUE(game.TapButton("Button_Start"));
  game.Step(3);
  ASSERT_EQ(centre->Pending().size(), 3u);
  // An hour is well short of the earliest delay of a day, so none has fired and an empty list can
  // only come from the cancelling.
  now_ += 3600;
  game.Scene().SendApplicationFocus(false);
  // Losing focus must keep the reminders, since that is when the player leaves; only the return
  // clears them.
  EXPECT_EQ(centre->Pending().size(), 3u);
  game.Scene().SendApplicationFocus(true);
  EXPECT_TRUE(centre->All().empty());
}

TEST_F(DirectorReminders, AReloadedDirectorClearsThemToo) {
  const std::string folder = engine::MakeTempFolder("stillstep-remind-");
  GameFixture::Options o;
  o.dataDir = folder;
  {
    GameFixture game(o);
    engine::NotificationCenter* centre = Centre(game);
    ASSERT_NE(centre, nullptr);
    game.Step();
    ASSERT_TRUE(game.TapButton("Button_Start"));
    game.Step(3);
    ASSERT_EQ(centre->Pending().size(), 3u);
  }
  // The player went away; the reminders wait in the save file.
  {
    auto store = engine::Store::Open(folder + "/progress.db");
    // This centre is built straight on the save's database with no game scene around it, so no
    // director can cancel anything before the count.
    engine::NotificationCenter centre(store->Database(), [this] { return now_; });
    EXPECT_EQ(centre.Pending().size(), 3u);
  }
  // Opening the game again cancels them.
  {
    GameFixture game(o);
    ASSERT_NE(Centre(game), nullptr);
    // No frame is stepped first: the reminders must already be gone once the fixture is up.
    EXPECT_TRUE(Centre(game)->All().empty());
  }
  engine::RemoveFolder(folder);
}

TEST(DirectorLinks, ButtonsOpenTheirConfiguredPages) {
  std::vector<std::string> opened;
  {
    GameFixture::Options o;
    o.network = NetworkMode::Offline;  // no check of the network
    GameFixture game(o);
    Devices(game).Urls().SetOpenerForTesting([&](const std::string& url) {
      opened.push_back(url);
      return true;
    });
    game.Step();
    for (const char* button : {"Button_PrivacyPolicy", "Button_MoreGames"}) {
      SCOPED_TRACE(button);
      // What a browser page opens within the tap is what the click opens.
      const engine::Object* object = game.Scene().Find(button);
      ASSERT_NE(object, nullptr);
      // Read before the tap, so it is the link the button offers in advance, which must equal the
      // one the click then opens.
      const std::string link = Devices(game).Urls().ButtonLink(object->Handle());
      ASSERT_TRUE(game.TapButton(button));
      game.Step();
      ASSERT_FALSE(opened.empty());
      EXPECT_EQ(link, opened.back());
    }
    EXPECT_EQ(game.Director().status, GAME_STATUS::IS_TITLE) << "nothing else happens";
    EXPECT_EQ(Devices(game).Urls().Opened(), opened);
  }
  const ServiceConfig defaults;
  // Comparing whole lists also fixes the order and rules out a second opening by either button.
  EXPECT_EQ(opened, (std::vector<std::string>{defaults.privacyPolicyUrl, defaults.moreGamesUrl}));
}

TEST(DirectorFade, RestartFadesOutReloadsAndFadesInFromBlack) {
  GameFixture::Options o;
  o.network = NetworkMode::Offline;
  GameFixture game(o);
  game.Step(2);  // the start-up fade-in ended at its first step
  EXPECT_FALSE(FadeManager::isFadeIn);
  ASSERT_NE(FadeManager::fadeCanvas, nullptr);
  EXPECT_FALSE(FadeManager::fadeCanvas->Enabled());
  ASSERT_TRUE(game.TapButton("Button_Start"));
  game.Step();
  ASSERT_TRUE(game.TapButton("Button_Confirmation"));
  game.Step();
  EXPECT_TRUE(FadeManager::isFadeOut);
  EXPECT_TRUE(FadeManager::fadeCanvas->Enabled());
  // The reload builds a new GameCb under the same name, so a changed handle is the sign that the
  // scene was replaced.
  const engine::ObjectHandle before = game.Scene().Find("GameCb")->Handle();
  // While the overlay is on, it catches the touches meant for the title.
  EXPECT_FALSE(game.TapButton("Button_Haptic"));
  // The half-second fade takes about 30 steps at 60 a second; 40 leaves some room.
  ASSERT_TRUE(game.H().StepUntil([&] { return game.Scene().Find("GameCb")->Handle() != before; }, 40));
  // Alpha is class-wide, so it outlives the old scene, and the new fade-in starts from full black.
  EXPECT_FLOAT_EQ(FadeManager::alpha, 1.0f);
  // The new scene's director fades in from black over half a second.
  game.Step(2);
  ASSERT_TRUE(FadeManager::isFadeIn);
  EXPECT_LT(FadeManager::alpha, 1.0f);
  // Each step takes off about 1/30, so two steps leave roughly 0.93; a fade that jumped or ran too
  // fast would fall below 0.8.
  EXPECT_GT(FadeManager::alpha, 0.8f);
  ASSERT_TRUE(game.H().StepUntil([] { return !FadeManager::isFadeIn; }, 40));
  EXPECT_EQ(FadeManager::alpha, 0.0f);
  EXPECT_FALSE(FadeManager::fadeCanvas->Enabled());
  // The same tap that was refused during the fade-out gets through once the canvas is disabled.
  EXPECT_TRUE(game.TapButton("Button_Haptic"));
}

}  // namespace
}  // namespace game
