/*
 * Binds command-line options to the fields of a ServiceSettings. Each option with a value
 * registers a lambda that parses the text straight into the caller's object and returns whether it
 * was accepted. Nothing changes until those lambdas run.
 */
#include "engine/services/service_settings.h"

#include "engine/core/command_line.h"
#include "engine/core/number_text.h"

namespace engine {
namespace {

// Decimal seconds from 0 to an hour, read the same in every locale.
bool ParseSeconds(const std::string& text, float& out) {
  float v = 0.0f;
  // Refused text such as "-1" or "3601" returns before the write to out, so the earlier setting
  // stays.
  if (!ParseFloat(text, v) || v < 0.0f || v > 3600.0f) return false;
  out = v;
  return true;
}

}  // namespace

void AddServiceOptions(CommandLine& cl, ServiceSettings& s) {
  // An alias of s.ads, not a copy: the lambdas can run after this function returns and still reach
  // the caller's settings.
  AdServiceSettings& ads = s.ads;
  cl.AddOption("ad-fill", "FILL",
               "advertisement loads: fill, none or fail-show, or per format (banner=none,rewarded=fail-show)",
               [&ads](const std::string& v) { return ParseAdFill(v, ads); });
  cl.AddOption("ad-load-seconds", "S", "seconds from an advertisement's load to its outcome (default 0.5)",
               [&ads](const std::string& v) { return ParseSeconds(v, ads.loadSeconds); });
  cl.AddOption("ad-reward-seconds", "S", "countdown of a rewarded advertisement (default 5)",
               [&ads](const std::string& v) { return ParseSeconds(v, ads.rewardSeconds); });
  cl.AddOption("ad-auto-close", "S",
               "full-screen advertisements close themselves after S seconds (default: never; headless: 6)",
               [&ads](const std::string& v) { return ParseSeconds(v, ads.autoCloseSeconds); });
  cl.AddFlag("notifications", "list the pending reminder notifications of the save file, then exit",
             [&s](const std::string&) { s.listNotifications = true; });
}

}  // namespace engine
