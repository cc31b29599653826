// The small services on their own: the haptic front's kind names and
// switch, the rainbow label, the screenshot key, the field annotation and
// the configuration options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_registry.h"
#include "engine/core/command_line.h"
#include "engine/scene/object.h"
#include "engine/services/device_services.h"
#include "engine/services/screen_capture.h"
#include "engine/testing/harness.h"
#include "engine/ui/text.h"
#include "services/conditional_hide_attribute.h"
#include "services/cont_more_game.h"
#include "services/haptic.h"
#include "services/service_config.h"
#include "services/ss.h"
#include "tests/support/game_fixture.h"

namespace game {
namespace {

using engine::HapticFeedback;
using engine::HapticService;
using engine::HapticTypes;

// With loadScene off the scene starts without the game's own objects, so a test finds only what it
// creates itself, while the app settings are still those of GameHarnessOptions.
engine::Harness::Options Bare() {
  engine::Harness::Options o = GameHarnessOptions();
  o.loadScene = false;
  return o;
}

// GoogleTest builds a new fixture object for each TEST_F, so every test has its own harness and
// scene, and the play counters start again from zero. haptic_ points into the scene that h_ owns
// and must not be used once h_ is gone.
class HapticFrontTest : public ::testing::Test {
 protected:
  void SetUp() override { haptic_ = &h_.GetScene().CreateObject("GameCb").AddComponent<Haptic>(); }
  // This engine's service: switch on, nothing played.
  HapticService& Service() { return engine::EnsureDeviceServices(h_.GetScene()).Haptics(); }
  engine::Harness h_{Bare()};
  Haptic* haptic_ = nullptr;
};

// One row per name, with the feedback it must cause. Rows that play nothing leave the last two
// columns empty because the loop stops before reading them. For "default" and "vibrate" the kind
// column is not compared either, so the Selection written there carries no meaning. The silent
// rows cover other letter case, a trailing space, an empty name and an unknown word.
TEST_F(HapticFrontTest, KindNamesAreComparedExactly) {
  struct Case {
    const char* name;
    bool plays;
    HapticFeedback feedback;
    HapticTypes kind;
  } cases[] = {
      {"warning", true, HapticFeedback::Kind, HapticTypes::Warning},
      {"failure", true, HapticFeedback::Kind, HapticTypes::Failure},
      {"success", true, HapticFeedback::Kind, HapticTypes::Success},
      {"light", true, HapticFeedback::Kind, HapticTypes::LightImpact},
      {"medium", true, HapticFeedback::Kind, HapticTypes::MediumImpact},
      {"heavy", true, HapticFeedback::Kind, HapticTypes::HeavyImpact},
      {"default", true, HapticFeedback::DeviceVibration, HapticTypes::Selection},
      {"vibrate", true, HapticFeedback::Vibration, HapticTypes::Selection},
      {"selection", true, HapticFeedback::Kind, HapticTypes::Selection},
      {"Selection", false, {}, {}},
      {"SELECTION", false, {}, {}},
      {"selection ", false, {}, {}},
      {"", false, {}, {}},
      {"impact", false, {}, {}},
  };
  HapticService& s = Service();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Something else first, so that "last played" shows the change.
    s.Trigger(HapticTypes::HeavyImpact);
    // This call comes last of the two, so the last feedback is a device vibration when the name is
    // tried. Rows expecting Kind or Vibration must therefore change it. The "default" row expects
    // that same value, and there the count shows that something played.
    s.VibrateDevice();
    // Read after the two calls above, so that the difference below counts TriggerHaptic alone: 1
    // for a known name, 0 for any other.
    const int64_t before = s.PlayedCount();
    haptic_->TriggerHaptic(c.name);
    EXPECT_EQ(s.PlayedCount() - before, c.plays ? 1 : 0);
    // A silent name leaves the values of the two earlier calls in place, so there is nothing
    // further to compare.
    if (!c.plays) continue;
    EXPECT_EQ(s.LastFeedback(), c.feedback);
    if (c.feedback == HapticFeedback::Kind) {
      EXPECT_EQ(s.LastKind(), c.kind);
    }
    // The component keeps the name as it was given, while the service keeps the enum value; both
    // are checked.
    EXPECT_EQ(haptic_->lastKind, c.name);
  }
}

// The switch does not stop a known name from reaching the service: each of the nine requests is
// counted there as silenced instead of played. That holds for the two plain vibrations as well as
// for the seven kinds.
TEST_F(HapticFrontTest, SwitchOffPlaysNoKindAtAll) {
  haptic_->SetHapticFlag(false);
  EXPECT_FALSE(Service().HapticsActive());
  for (const char* name : {"warning", "failure", "success", "light", "medium", "heavy", "default", "vibrate",
                           "selection"}) {
    haptic_->TriggerHaptic(name);
  }
  EXPECT_EQ(Service().PlayedCount(), 0);
  EXPECT_EQ(Service().SilencedCount(), 9);
}

// The order inside Toggle matters: the switch changes first and the selection is requested
// afterwards. The first call therefore adds to the silenced count and the second to the played
// count; the reverse order would swap the two results.
TEST_F(HapticFrontTest, ToggleInvertsThenPlaysSelection) {
  HapticService& s = Service();
  haptic_->Toggle();  // on -> off: the selection is not felt
  EXPECT_FALSE(s.HapticsActive());
  EXPECT_EQ(s.PlayedCount(), 0);
  EXPECT_EQ(s.SilencedCount(), 1);
  haptic_->Toggle();  // off -> on: felt
  EXPECT_TRUE(s.HapticsActive());
  EXPECT_EQ(s.PlayedCount(), 1);
  EXPECT_EQ(s.LastKind(), HapticTypes::Selection);
}

TEST(ContMoreGame, HueRunsRoundOnceEveryFourSeconds) {
  engine::Harness h(Bare());
  engine::Object& label = h.GetScene().CreateObject("Label");
  engine::Text& text = label.AddComponent<engine::Text>();
  ContMoreGame& rainbow = h.GetScene().CreateObject("Button_MoreGames").AddComponent<ContMoreGame>();
  rainbow.t = label.Handle();
  struct Case {
    const char* name;
    float start, dt;
    float hue;
    glm::vec4 color;
  } cases[] = {
      {"from red", 0.0f, 1.0f, 0.25f, {0.5f, 1.0f, 0.0f, 1.0f}},
      {"reaching 1.1 wraps to 0.1", 0.85f, 1.0f, 0.1f, {1.0f, 0.6f, 0.0f, 1.0f}},
      {"exactly 1 stays 1, red", 0.75f, 1.0f, 1.0f, {1.0f, 0.0f, 0.0f, 1.0f}},
      {"a third of the circle is green", 0.0f, 4.0f / 3.0f, 1.0f / 3.0f, {0.0f, 1.0f, 0.0f, 1.0f}},
      {"two thirds is blue", 0.5f, 2.0f / 3.0f, 2.0f / 3.0f, {0.0f, 0.0f, 1.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Setting the timer before each step makes the rows independent, so they can be reordered or
    // extended freely.
    rainbow.timer = c.start;
    h.StepWithDelta(c.dt);
    EXPECT_NEAR(rainbow.timer, c.hue, 1e-5f);
    // On the way from hue to colour an error can grow sixfold. The 1e-5 allowed for the timer may
    // become 6e-5 in a channel, which still fits within 1e-4. Alpha is compared too and must stay
    // 1.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(text.Color()[i], c.color[i], 1e-4f) << i;
  }
  // Exactly 1 is kept as it is, not wrapped to 0.
  rainbow.timer = 0.75f;
  // 0.75 and 0.25 are both exact in binary, so their sum is exactly 1 and the comparison below
  // needs no tolerance.
  h.StepWithDelta(1.0f);
  EXPECT_EQ(rainbow.timer, 1.0f);
}

// The rows take corners of the colour circle: red, yellow, cyan, magenta, and red again at 1. The
// last row lies between corners: 0.95 * 6 = 5.7, so red stays full while blue has fallen to 6 -
// 5.7 = 0.3.
TEST(ContMoreGame, ColorsFromHue) {
  struct Case {
    float h;
    glm::vec4 rgb;
  } cases[] = {{0.0f, {1, 0, 0, 1}},      {1.0f / 6.0f, {1, 1, 0, 1}}, {0.5f, {0, 1, 1, 1}},
               {5.0f / 6.0f, {1, 0, 1, 1}}, {1.0f, {1, 0, 0, 1}},       {0.95f, {1, 0, 0.3f, 1}}};
  for (const Case& c : cases) {
    const glm::vec4 got = ColorFromHsv(c.h, 1.0f, 1.0f);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.rgb[i], 1e-4f) << "hue " << c.h << " channel " << i;
  }
  // With saturation 0 the hue has no effect, and all three channels equal the value, here 0.5.
  const glm::vec4 grey = ColorFromHsv(0.3f, 0.0f, 0.5f);
  EXPECT_NEAR(grey.r, 0.5f, 1e-6f);
  EXPECT_NEAR(grey.g, 0.5f, 1e-6f);
  EXPECT_NEAR(grey.b, 0.5f, 1e-6f);
}

TEST(SS, SKeySavesImagePngInTheDataFolder) {
  engine::Harness h(Bare());
  std::vector<std::string> captured;
  // The callback notes each path it is handed, which lets the test count the captures as well as
  // check their target.
  engine::InstallScreenCapture(h.GetScene(), h.DataDir(), [&](const std::string& p) { captured.push_back(p); });
  h.GetScene().CreateObject("SS").AddComponent<SS>();
  h.Step();
  for (int key : {116, 83, 32}) {  // 't', 'S' as a code of its own, space
    h.PressKey(key);
    h.Step();
  }
  EXPECT_TRUE(captured.empty());
  // 115 is the character code of the lower-case letter; 83, tried above, is the upper-case one and
  // must not capture.
  h.PressKey(115);
  h.Step(3);  // one capture per press, not per frame
  // Comparing with a list of one checks the number of captures and the path together.
  EXPECT_EQ(captured, std::vector<std::string>{h.DataDir() + "/image.png"});
}

TEST(ConditionalHideAttribute, ConstructorsSetTheirFieldsOnly) {
  using A = ConditionalHideAttribute;
  const std::vector<std::string> fields{"f_BonusStage", "f_Perfect"};
  const std::vector<bool> inverse{true, false};
  // In C++ a string literal converts to bool more readily than to std::string. The "source" row
  // thus also guards the choice of constructor: were the name taken for the hide flag, the field
  // would be empty and hide would be true.
  struct Case {
    const char* name;
    A a;
    std::string field;
    std::vector<std::string> fields;
    std::vector<bool> inverseBools;
    bool hide, inv;
  } cases[] = {
      {"source", A("f_Run"), "f_Run", {}, {}, false, false},
      {"source, hide", A("f_Run", true), "f_Run", {}, {}, true, false},
      {"source, hide, inverse", A("f_Run", false, true), "f_Run", {}, {}, false, true},
      {"hide only", A(true), "", {}, {}, true, false},
      {"fields, inverse bools, hide, inverse", A(fields, inverse, true, true), "", fields, inverse, true, true},
      {"fields, hide, inverse", A(fields, false, true), "", fields, {}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.a.ConditionalSourceField, c.field);
    EXPECT_EQ(c.a.ConditionalSourceFields, c.fields);
    EXPECT_EQ(c.a.ConditionalSourceFieldInverseBools, c.inverseBools);
    EXPECT_EQ(c.a.HideInInspector, c.hide);
    EXPECT_EQ(c.a.Inverse, c.inv);
    // Set by no constructor.
    EXPECT_EQ(c.a.ConditionalSourceField2, "");
    EXPECT_FALSE(c.a.UseOrLogic);
    EXPECT_FALSE(c.a.InverseCondition1);
    EXPECT_FALSE(c.a.InverseCondition2);
  }
  A named("f_Run");
  named.UseOrLogic = true;
  named.ConditionalSourceField2 = "f_Attack";
  EXPECT_TRUE(named.UseOrLogic);
}

TEST(ServiceConfig, OptionsReplaceTheDefaults) {
  const ServiceConfig defaults;
  EXPECT_NE(defaults.moreGamesUrl.find("/store/apps/developer?id="), std::string::npos);
  ServiceConfig config;
  engine::CommandLine cl;
  // The options write straight into config when Parse runs, so config has to outlive every use of
  // the parser.
  AddServiceConfigOptions(cl, config);
  const char* good[] = {"stillstep",
                        "--ad-banner-unit=ca-app-pub-1234567890123456/0000000011",
                        "--ad-interstitial-unit", "ca-app-pub-1234567890123456/0000000012",
                        "--ad-rewarded-unit=ca-app-pub-1234567890123456/0000000013",
                        "--privacy-policy-url=https://example.com/privacy",
                        "--more-games-url", "https://example.com/store/apps/developer?id=Someone"};
  std::string error;
  // Both spellings are covered, "--name=value" and "--name value". Three options take one argument
  // and two take two, which with the program name makes 1 + 3 + 4 = 8.
  ASSERT_TRUE(cl.Parse(8, good, &error)) << error;
  EXPECT_EQ(config.bannerUnitId, "ca-app-pub-1234567890123456/0000000011");
  EXPECT_EQ(config.interstitialUnitId, "ca-app-pub-1234567890123456/0000000012");
  EXPECT_EQ(config.rewardedUnitId, "ca-app-pub-1234567890123456/0000000013");
  EXPECT_EQ(config.privacyPolicyUrl, "https://example.com/privacy");
  EXPECT_EQ(config.moreGamesUrl, "https://example.com/store/apps/developer?id=Someone");
  // Each value is parsed alone, so one refusal cannot hide another. The parser and config are
  // those used above, which leaves an accepted banner id in place for the final comparison.
  for (const char* bad : {"--ad-banner-unit=banner", "--privacy-policy-url=file:///etc/passwd",
                          "--more-games-url=market://details"}) {
    const char* args[] = {"stillstep", bad};
    EXPECT_FALSE(cl.Parse(2, args, &error)) << bad;
  }
  EXPECT_EQ(config.bannerUnitId, "ca-app-pub-1234567890123456/0000000011") << "a refused value changes nothing";
}

TEST(ServiceConfig, EachGameUsesItsOwn) {
  // Two games side by side, one given options: its links and ad units are its own.
  GameSettings settings;
  engine::CommandLine cl;
  AddGameOptions(cl, settings);
  const char* argv[] = {"stillstep", "--privacy-policy-url=https://example.com/mine",
                        "--ad-rewarded-unit=ca-app-pub-1234567890123456/0000000099"};
  std::string error;
  ASSERT_TRUE(cl.Parse(3, argv, &error)) << error;
  engine::Harness a(Bare());
  engine::Harness b(Bare());
  // Both games are alive when the second is attached with defaults. If the settings were shared
  // between them, this second call would replace the first game's values and the checks on it
  // would fail.
  AttachGame(a.GetEngine(), settings);
  AttachGame(b.GetEngine(), GameSettings{});
  EXPECT_EQ(Config(a.GetScene()).privacyPolicyUrl, "https://example.com/mine");
  EXPECT_EQ(Config(a.GetScene()).rewardedUnitId, "ca-app-pub-1234567890123456/0000000099");
  // Comparing with a newly built ServiceConfig keeps the test valid when a default value changes.
  EXPECT_EQ(Config(b.GetScene()).privacyPolicyUrl, ServiceConfig{}.privacyPolicyUrl);
  EXPECT_EQ(Config(b.GetScene()).rewardedUnitId, ServiceConfig{}.rewardedUnitId);
}

}  // namespace
}  // namespace game
