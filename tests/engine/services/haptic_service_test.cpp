// The haptic service's switch and what each request plays.
#include <gtest/gtest.h>

#include <functional>

#include "engine/services/haptic_service.h"

namespace {

using engine::HapticFeedback;
using engine::HapticService;
using engine::HapticTypes;

// Sends requests to a haptic service and judges them by its counters and its record of the last
// one played, so no motor is needed. The switch decides which counter a request raises, and a
// silenced request must not touch the record. The pulse tests ask static functions for strength
// and length, without playing anything. The test framework builds a new fixture for each test, so
// counts start from zero.
class HapticServiceTest : public ::testing::Test {
 protected:
  HapticService service_;  // each test's own: switch on, nothing played
};

TEST_F(HapticServiceTest, SwitchOffSilencesEveryRequest) {
  HapticService& s = service_;
  // The closures refer to the same service, so one list can be run with the switch off and again
  // with it on.
  const std::function<void()> requests[] = {
      [&] { s.Trigger(HapticTypes::Selection); }, [&] { s.Trigger(HapticTypes::HeavyImpact); },
      [&] { s.Trigger(HapticTypes::Failure); },   [&] { s.VibrateDevice(); },
      [&] { s.Vibrate(); },
  };
  s.SetHapticsActive(false);
  for (const auto& request : requests) request();
  EXPECT_EQ(s.PlayedCount(), 0);
  EXPECT_EQ(s.SilencedCount(), 5);

  s.SetHapticsActive(true);
  for (const auto& request : requests) request();
  EXPECT_EQ(s.PlayedCount(), 5);
  // Turning the switch on neither clears the silenced count nor replays those requests: ten were
  // made, five on each side.
  EXPECT_EQ(s.SilencedCount(), 5);
}

TEST_F(HapticServiceTest, RemembersWhatWasPlayedLast) {
  HapticService& s = service_;
  s.Trigger(HapticTypes::Warning);
  EXPECT_EQ(s.LastFeedback(), HapticFeedback::Kind);
  EXPECT_EQ(s.LastKind(), HapticTypes::Warning);
  s.VibrateDevice();
  EXPECT_EQ(s.LastFeedback(), HapticFeedback::DeviceVibration);
  s.Vibrate();
  EXPECT_EQ(s.LastFeedback(), HapticFeedback::Vibration);
  // A silenced request leaves the record alone.
  s.SetHapticsActive(false);
  s.Trigger(HapticTypes::Success);
  EXPECT_EQ(s.LastFeedback(), HapticFeedback::Vibration);
}

TEST_F(HapticServiceTest, EveryKindIsAShortFeltPulse) {
  // Walks the enum by number, so it relies on the kinds being consecutive from 0 with HeavyImpact
  // last; a kind placed after that would not be visited.
  for (int k = 0; k <= static_cast<int>(HapticTypes::HeavyImpact); ++k) {
    const engine::HapticPulse p = HapticService::PulseOf(static_cast<HapticTypes>(k));
    SCOPED_TRACE(HapticService::KindName(static_cast<HapticTypes>(k)));
    EXPECT_GT(p.strength, 0.0f);
    EXPECT_LE(p.strength, 1.0f);
    EXPECT_GT(p.milliseconds, 0u);
    EXPECT_LE(p.milliseconds, 150u) << "feedback, not a buzz";
  }
  // Selection is the lightest tick; the device's vibration the longest.
  const auto selection = HapticService::PulseOf(HapticTypes::Selection);
  for (int k = 1; k <= static_cast<int>(HapticTypes::HeavyImpact); ++k) {
    // Another kind may be just as short; it only must not be shorter.
    EXPECT_LE(selection.milliseconds, HapticService::PulseOf(static_cast<HapticTypes>(k)).milliseconds);
  }
  EXPECT_GT(HapticService::PulseOf(HapticFeedback::DeviceVibration).milliseconds,
            HapticService::PulseOf(HapticFeedback::Vibration).milliseconds);
}

TEST_F(HapticServiceTest, PlaysWithOrWithoutADevice) {
  // Headless machines have no rumble device: requests are still counted
  // and nothing fails.
  HapticService& s = service_;
  // Whether a device exists depends on the machine, so the answer is noted here and only has to be
  // the same after the rescan.
  const bool device = s.HasDevice();
  s.Trigger(HapticTypes::MediumImpact);
  EXPECT_EQ(s.PlayedCount(), 1);
  s.Rescan();
  EXPECT_EQ(s.HasDevice(), device);
}

}  // namespace
