/*
 * Each feedback request passes Allowed, is recorded as the latest one and goes to Play, which
 * sends its pulse to the browser or to an SDL rumble device. Open finds that device on first need,
 * and searched_ remembers the attempt even when it failed, so later requests do not search again.
 * Close gives back the device and the subsystem for both Rescan and the destructor.
 */
#include "engine/services/haptic_service.h"

#include <iterator>

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/core/log.h"

namespace engine {
namespace {

#ifdef __EMSCRIPTEN__
// A browser's vibration call, where it has one; no device is opened.
EM_JS(int, BrowserCanVibrate, (), {
  return (typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function') ? 1 : 0;
});
EM_JS(void, BrowserVibrate, (int milliseconds), {
  try {
    // An exception from the browser's call stops here, so feedback cannot interrupt its caller.
    navigator.vibrate(milliseconds);
  } catch (e) {
  }
});
#endif

// Short and light for the everyday kinds, longer for outcomes.
constexpr HapticPulse kKindPulses[] = {
    {0.25f, 12},   // Selection
    {0.55f, 60},   // Success
    {0.70f, 90},   // Warning
    {0.85f, 140},  // Failure
    {0.30f, 20},   // LightImpact
    {0.55f, 35},   // MediumImpact
    {0.90f, 50},   // HeavyImpact
};
constexpr HapticPulse kDeviceVibration{1.0f, 400};
constexpr HapticPulse kPlainVibration{0.75f, 200};

}  // namespace

HapticService::~HapticService() { Close(); }

HapticPulse HapticService::PulseOf(HapticTypes kind) {
  const int i = static_cast<int>(kind);
  // The enum value is the table index, so both must keep the same order: Failure is 3 and gives
  // 0.85 for 140 ms. A value outside the table gives a zero pulse.
  if (i < 0 || i >= static_cast<int>(std::size(kKindPulses))) return {};
  return kKindPulses[i];
}

HapticPulse HapticService::PulseOf(HapticFeedback feedback) {
  switch (feedback) {
    case HapticFeedback::DeviceVibration: return kDeviceVibration;
    case HapticFeedback::Vibration: return kPlainVibration;
    case HapticFeedback::Kind: break;
  }
  return {};
}

const char* HapticService::KindName(HapticTypes kind) {
  static const char* const kNames[] = {"Selection",   "Success",      "Warning",    "Failure",
                                       "LightImpact", "MediumImpact", "HeavyImpact"};
  const int i = static_cast<int>(kind);
  return i >= 0 && i < static_cast<int>(std::size(kNames)) ? kNames[i] : "?";
}

bool HapticService::Allowed() {
  if (active_) return true;
  // Callers return at once on false, so a silenced request leaves the last feedback and played_
  // untouched.
  ++silenced_;
  return false;
}

void HapticService::Trigger(HapticTypes kind) {
  if (!Allowed()) return;
  lastFeedback_ = HapticFeedback::Kind;
  lastKind_ = kind;
  Play(PulseOf(kind));
}

void HapticService::VibrateDevice() {
  if (!Allowed()) return;
  // lastKind_ keeps the kind of the latest Trigger, so it means something only while lastFeedback_
  // is Kind.
  lastFeedback_ = HapticFeedback::DeviceVibration;
  Play(kDeviceVibration);
}

void HapticService::Vibrate() {
  if (!Allowed()) return;
  lastFeedback_ = HapticFeedback::Vibration;
  Play(kPlainVibration);
}

void HapticService::ResetCounters() {
  played_ = 0;
  silenced_ = 0;
  lastFeedback_ = HapticFeedback::Kind;
  lastKind_ = HapticTypes::Selection;
}

void HapticService::Play(const HapticPulse& pulse) {
  ++played_;
#ifdef __EMSCRIPTEN__
  // The browser takes only a length; the pulse's strength is dropped.
  if (BrowserCanVibrate()) BrowserVibrate(static_cast<int>(pulse.milliseconds));
  return;
#endif
  if (!searched_) Open();
  if (!device_) return;
  auto* haptic = static_cast<SDL_Haptic*>(device_);
  if (SDL_HapticRumblePlay(haptic, pulse.strength, pulse.milliseconds) != 0) {
    LOG_DEBUG("haptics: rumble failed: %s", SDL_GetError());
  }
}

bool HapticService::HasDevice() {
#ifdef __EMSCRIPTEN__
  return BrowserCanVibrate() != 0;
#endif
  if (!searched_) Open();
  return device_ != nullptr;
}

void HapticService::Rescan() {
  Close();
  // Close leaves this flag set; without clearing it, Play and HasDevice would never call Open
  // again.
  searched_ = false;
}

void HapticService::Open() {
  // Set before the steps that can fail, so a failed start is not retried on every request.
  searched_ = true;
  if (!subsystem_) {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
      LOG_DEBUG("haptics: no haptic support (%s); feedback is not felt", SDL_GetError());
      return;
    }
    subsystem_ = true;
  }
  const int count = SDL_NumHaptics();
  for (int i = 0; i < count && !device_; ++i) {
    SDL_Haptic* haptic = SDL_HapticOpen(i);
    if (!haptic) continue;
    // SDL needs the rumble set up before SDL_HapticRumblePlay can use the device.
    if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0) {
      device_ = haptic;
      LOG_INFO("haptics: rumbling on '%s'", SDL_HapticName(i) ? SDL_HapticName(i) : "?");
    } else {
      SDL_HapticClose(haptic);
    }
  }
  if (!device_) LOG_DEBUG("haptics: %d haptic device(s), none can rumble; feedback is not felt", count);
}

void HapticService::Close() {
  // The device closes before its subsystem quits. Clearing both members makes a repeated call
  // harmless, as when the destructor follows Rescan.
  if (device_) {
    SDL_HapticClose(static_cast<SDL_Haptic*>(device_));
    device_ = nullptr;
  }
  if (subsystem_) {
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    subsystem_ = false;
  }
}

}  // namespace engine
