/*
 * Translates kind names into calls on the scene's haptic service, which holds the on/off switch.
 * Toggle goes through TriggerHaptic, so its feedback is counted like the rest.
 */
#include "services/haptic.h"

#include "engine/services/device_services.h"

namespace game {

engine::HapticService& Haptic::Service() const { return engine::EnsureDeviceServices(GetScene()).Haptics(); }

void Haptic::TriggerHaptic(const std::string& type) {
  engine::HapticService& service = Service();
  using engine::HapticTypes;
  // The service's own counter shows whether the call played anything. An unknown name makes no
  // call and leaves it unchanged, so Played records only feedback the service has counted.
  const int64_t before = service.PlayedCount();
  if (type == "warning") {
    service.Trigger(HapticTypes::Warning);
  } else if (type == "failure") {
    service.Trigger(HapticTypes::Failure);
  } else if (type == "success") {
    service.Trigger(HapticTypes::Success);
  } else if (type == "light") {
    service.Trigger(HapticTypes::LightImpact);
  } else if (type == "medium") {
    service.Trigger(HapticTypes::MediumImpact);
  } else if (type == "heavy") {
    service.Trigger(HapticTypes::HeavyImpact);
  } else if (type == "default") {
    service.VibrateDevice();
  } else if (type == "vibrate") {
    service.Vibrate();
  } else if (type == "selection") {
    service.Trigger(HapticTypes::Selection);
  }
  if (service.PlayedCount() != before) Played(type);
}

void Haptic::Played(const std::string& type) {
  ++played;
  lastKind = type;
}

void Haptic::SetHapticFlag(bool f) { Service().SetHapticsActive(f); }

void Haptic::Toggle() {
  engine::HapticService& service = Service();
  // The flip must come before the trigger, so that switching on is confirmed by feedback.
  service.SetHapticsActive(!service.HapticsActive());
  TriggerHaptic("selection");
}

}  // namespace game
