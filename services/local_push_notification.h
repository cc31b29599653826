// LocalPushNotification: the reminders an absent player gets.
//
// MINIMAL STAND-IN until the notification service exists: the "device" is a
// list in this process; scheduling appends, AllClear empties it. Class-wide
// operations only, no state of its own beyond that list.
#pragma once

#include <string>
#include <vector>

namespace game {

struct PendingNotification {
  std::string channel, title, message;
  int badgeCount = 0;
  int delaySeconds = 0;
};

class LocalPushNotification {
 public:
  static void RegisterChannel(const std::string& cannelId, const std::string& title,
                              const std::string& description);
  static void SetAndroidNotification(const std::string& title, const std::string& message, int badgeCount,
                                     int elapsedTime, const std::string& cannelId);
  static void AddSchedule(const std::string& title, const std::string& message, int badgeCount,
                          int elapsedTime, const std::string& cannelId);
  // Cancels every scheduled and shown notification of the app.
  static void AllClear();

  // What is pending now, and how often AllClear ran (for tests).
  static const std::vector<PendingNotification>& Pending();
  static int ClearCount();
};

}  // namespace game
