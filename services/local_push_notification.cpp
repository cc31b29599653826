/*
 * Schedules, cancels and lists local notifications through the notification service of the scene's
 * engine. Each call looks the service up again and keeps nothing between calls. Operations that
 * change something go through Centre, which logs a missing service, while the two queries look it
 * up directly and return an empty result without logging.
 */
#include "services/local_push_notification.h"

#include "engine/core/log.h"
#include "engine/services/device_services.h"

namespace game {
namespace {

// The engine's service, or null (logged).
engine::NotificationCenter* Centre(engine::Scene& scene) {
  engine::NotificationCenter* centre = engine::EnsureDeviceServices(scene).Notifications();
  if (!centre) LOG_WARN("reminders: no notification service is running; nothing is scheduled or cancelled");
  return centre;
}

}  // namespace

void LocalPushNotification::RegisterChannel(engine::Scene& scene, const std::string& cannelId, const std::string& title,
                                            const std::string& description) {
  if (engine::NotificationCenter* centre = Centre(scene)) {
    centre->RegisterChannel(
        engine::NotificationChannel{cannelId, title, description, engine::NotificationImportance::High});
  }
}

void LocalPushNotification::SetAndroidNotification(engine::Scene& scene, const std::string& title,
                                                   const std::string& message, int badgeCount, int elapsedTime,
                                                   const std::string& cannelId) {
  // Fetched once and checked before the notification is built, so a missing service logs a single
  // warning and leaves nothing half done.
  engine::NotificationCenter* centre = Centre(scene);
  if (!centre) return;
  engine::Notification n;
  n.title = title;
  n.text = message;
  n.smallIcon = "icon_small";
  n.largeIcon = "icon_large";
  n.number = badgeCount;
  // The clock is read once for both times, so they differ by exactly elapsedTime: with now at 1000
  // and a delay of 60, the notification is due at 1060. The sum is made in 64 bits.
  const int64_t now = centre->Now();
  n.fireTime = engine::ToLocalDateTime(now + elapsedTime);
  n.scheduledAt = now;
  centre->SendNotification(n, cannelId);
}

void LocalPushNotification::AddSchedule(engine::Scene& scene, const std::string& title, const std::string& message,
                                        int badgeCount, int elapsedTime, const std::string& cannelId) {
  SetAndroidNotification(scene, title, message, badgeCount, elapsedTime, cannelId);
}

void LocalPushNotification::AllClear(engine::Scene& scene) {
  if (engine::NotificationCenter* centre = Centre(scene)) {
    centre->CancelAllScheduledNotifications();
    centre->CancelAllNotifications();
  }
}

std::vector<PendingNotification> LocalPushNotification::Pending(engine::Scene& scene) {
  std::vector<PendingNotification> pending;
  engine::NotificationCenter* centre = engine::EnsureDeviceServices(scene).Notifications();
  if (!centre) return pending;
  for (const engine::ScheduledNotification& n : centre->Pending()) {
    // The delay is the whole span from creation to firing, not the time left: created at 1000 and
    // due at 1060 gives 60 whenever it is asked.
    pending.push_back(PendingNotification{n.channel, n.notification.title, n.notification.text, n.notification.number,
                                          static_cast<int>(n.fireEpoch - n.createdEpoch)});
  }
  return pending;
}

int LocalPushNotification::ClearCount(engine::Scene& scene) {
  const engine::NotificationCenter* centre = engine::EnsureDeviceServices(scene).Notifications();
  // Zero can mean either that nothing was cancelled yet or that there is no service.
  return centre ? centre->CancelAllCount() : 0;
}

}  // namespace game
