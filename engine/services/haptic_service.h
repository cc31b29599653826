// HapticService: short vibrations of named kinds, behind one switch.
//
// Plays feedback of the seven kinds a phone's haptic engine offers, the
// device's standard vibration and a plain vibration of the service's own.
// While the switch is off nothing at all is played. On the desktop the
// feedback is a rumble on the first haptic device SDL finds that can rumble
// (a gamepad); with none present nothing is felt, but the service behaves
// the same otherwise. In a browser the feedback is the page's vibration
// call (navigator.vibrate), where it has one. Devices are looked for once, at the first feedback
// played with the switch on (Rescan looks again). Each kind has its own
// strength and length; the table is in the .cpp.
//
// One per engine (its DeviceServices, device_services.h), main thread only;
// the switch and the counters are the instance's. Counters of what was
// played (whether or not a device felt it) serve tests and the run report.
//
// Not here: patterns with several pulses, per-device tuning, audio.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

enum class HapticTypes {
  Selection = 0,
  Success = 1,
  Warning = 2,
  Failure = 3,
  LightImpact = 4,
  MediumImpact = 5,
  HeavyImpact = 6,
};

// What a feedback request came to.
enum class HapticFeedback {
  Kind = 0,             // one of HapticTypes
  DeviceVibration = 1,  // the device's standard vibration
  Vibration = 2,        // the service's plain vibration
};

// A rumble: strength 0..1 for so many milliseconds.
struct HapticPulse {
  float strength = 0.0f;
  uint32_t milliseconds = 0;
};

class HapticService {
 public:
  // Switch on, nothing played, no device looked for yet.
  HapticService() = default;
  // Closes the device it opened.
  ~HapticService();
  HapticService(const HapticService&) = delete;
  HapticService& operator=(const HapticService&) = delete;

  // The switch; on at start.
  void SetHapticsActive(bool active) { active_ = active; }
  bool HapticsActive() const { return active_; }

  // Plays one kind (nothing while the switch is off).
  void Trigger(HapticTypes kind);
  // The device's standard vibration (nothing while the switch is off).
  void VibrateDevice();
  // The service's own plain vibration (nothing while the switch is off).
  void Vibrate();

  // The rumble each request plays.
  static HapticPulse PulseOf(HapticTypes kind);
  static HapticPulse PulseOf(HapticFeedback feedback);
  static const char* KindName(HapticTypes kind);

  // Feedback played since start (or the last ResetCounters), switch on only.
  int64_t PlayedCount() const { return played_; }
  // Requests swallowed by the switch being off.
  int64_t SilencedCount() const { return silenced_; }
  // The last feedback played, and its kind when it was a Kind.
  HapticFeedback LastFeedback() const { return lastFeedback_; }
  HapticTypes LastKind() const { return lastKind_; }
  void ResetCounters();

  // Whether a device that can rumble was found (looks for one if not yet).
  bool HasDevice();
  // Drops the device and looks again at the next feedback (hot-plugged pads).
  void Rescan();

 private:
  bool Allowed();
  void Play(const HapticPulse& pulse);
  void Open();
  void Close();

  bool active_ = true;
  bool searched_ = false;
  bool subsystem_ = false;
  void* device_ = nullptr;  // SDL_Haptic*, owned
  int64_t played_ = 0;
  int64_t silenced_ = 0;
  HapticFeedback lastFeedback_ = HapticFeedback::Kind;
  HapticTypes lastKind_ = HapticTypes::Selection;
};

}  // namespace engine
