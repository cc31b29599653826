// LocalPushNotification: the reminders an absent player gets.
//
// Class-wide operations over the device's local notification service
// (engine/services/notification_center.h): register a channel, schedule a
// notification a number of seconds from now, cancel everything. It keeps no
// state of its own; the pending reminders live in the engine's service (the
// save file, on the desktop). With no service bound (an engine without a
// save file) the operations log a warning and do nothing.
//
// Not here: when reminders are scheduled or cancelled (the director's start
// button, creation and focus).
#pragma once

#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace game {

// A pending reminder, as tests and tools see it.
struct PendingNotification {
  std::string channel, title, message;
  int badgeCount = 0;
  int delaySeconds = 0;  // from scheduling to firing
};

class LocalPushNotification {
 public:
  // Each operation works on the notification service of the engine that
  // runs `scene` (its device services).
  // Registers channel `cannelId` with the user-visible name `title`, the
  // description and high importance; other options stay off.
  static void RegisterChannel(engine::Scene& scene, const std::string& cannelId, const std::string& title,
                              const std::string& description);
  // Schedules one notification on `cannelId` for the local time now plus
  // `elapsedTime` seconds, numbered `badgeCount`, with the icons
  // "icon_small" and "icon_large". The identifier is not kept.
  static void SetAndroidNotification(engine::Scene& scene, const std::string& title, const std::string& message,
                                     int badgeCount, int elapsedTime, const std::string& cannelId);
  // The same as SetAndroidNotification.
  static void AddSchedule(engine::Scene& scene, const std::string& title, const std::string& message, int badgeCount,
                          int elapsedTime, const std::string& cannelId);
  // Cancels all scheduled notifications of the app, then all of them.
  static void AllClear(engine::Scene& scene);

  // What the service holds as pending now, and how often AllClear reached
  // it (since the engine bound its save file).
  static std::vector<PendingNotification> Pending(engine::Scene& scene);
  static int ClearCount(engine::Scene& scene);
};

}  // namespace game
