#include "services/local_push_notification.h"

namespace game {

namespace {
// The stand-in device's notification centre.
std::vector<PendingNotification>& Centre() {
  static std::vector<PendingNotification> pending;
  return pending;
}
int& Clears() {
  static int clears = 0;
  return clears;
}
}  // namespace

void LocalPushNotification::RegisterChannel(const std::string&, const std::string&, const std::string&) {}

void LocalPushNotification::SetAndroidNotification(const std::string& title, const std::string& message,
                                                   int badgeCount, int elapsedTime, const std::string& cannelId) {
  Centre().push_back(PendingNotification{cannelId, title, message, badgeCount, elapsedTime});
}

void LocalPushNotification::AddSchedule(const std::string& title, const std::string& message, int badgeCount,
                                        int elapsedTime, const std::string& cannelId) {
  SetAndroidNotification(title, message, badgeCount, elapsedTime, cannelId);
}

void LocalPushNotification::AllClear() {
  Centre().clear();
  ++Clears();
}

const std::vector<PendingNotification>& LocalPushNotification::Pending() { return Centre(); }
int LocalPushNotification::ClearCount() { return Clears(); }

}  // namespace game
