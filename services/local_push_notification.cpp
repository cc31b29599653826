#include "services/local_push_notification.h"

#include "engine/core/log.h"
#include "engine/services/notification_center.h"

namespace game {
namespace {

std::vector<PendingNotification>& Cache() {
  static std::vector<PendingNotification> pending;
  return pending;
}

int& Clears() {
  static int clears = 0;
  return clears;
}

// The device's service, or null (logged once).
engine::NotificationCenter* Centre() {
  engine::NotificationCenter* centre = engine::Notifications();
  static bool told = false;
  if (!centre && !told) {
    told = true;
    LOG_WARN("reminders: no notification service is running; nothing is scheduled or cancelled");
  }
  return centre;
}

void Refresh() {
  std::vector<PendingNotification>& cache = Cache();
  cache.clear();
  engine::NotificationCenter* centre = engine::Notifications();
  if (!centre) return;
  for (const engine::ScheduledNotification& n : centre->Pending()) {
    cache.push_back(PendingNotification{n.channel, n.notification.title, n.notification.text, n.notification.number,
                                        static_cast<int>(n.fireEpoch - n.createdEpoch)});
  }
}

}  // namespace

void LocalPushNotification::RegisterChannel(const std::string& cannelId, const std::string& title,
                                            const std::string& description) {
  if (engine::NotificationCenter* centre = Centre()) {
    centre->RegisterChannel(
        engine::NotificationChannel{cannelId, title, description, engine::NotificationImportance::High});
  }
}

void LocalPushNotification::SetAndroidNotification(const std::string& title, const std::string& message,
                                                   int badgeCount, int elapsedTime, const std::string& cannelId) {
  engine::NotificationCenter* centre = Centre();
  if (!centre) return;
  engine::Notification n;
  n.title = title;
  n.text = message;
  n.smallIcon = "icon_small";
  n.largeIcon = "icon_large";
  n.number = badgeCount;
  const int64_t now = engine::ClockNow();
  n.fireTime = engine::ToLocalDateTime(now + elapsedTime);
  n.scheduledAt = now;
  centre->SendNotification(n, cannelId);
  Refresh();
}

void LocalPushNotification::AddSchedule(const std::string& title, const std::string& message, int badgeCount,
                                        int elapsedTime, const std::string& cannelId) {
  SetAndroidNotification(title, message, badgeCount, elapsedTime, cannelId);
}

void LocalPushNotification::AllClear() {
  ++Clears();
  if (engine::NotificationCenter* centre = Centre()) {
    centre->CancelAllScheduledNotifications();
    centre->CancelAllNotifications();
  }
  Refresh();
}

const std::vector<PendingNotification>& LocalPushNotification::Pending() {
  Refresh();
  return Cache();
}

int LocalPushNotification::ClearCount() { return Clears(); }

}  // namespace game
