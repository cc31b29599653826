// URL opener: hands a web address to the device's browser.
//
// Only absolute http and https addresses without spaces or control
// characters are passed on; anything else is logged and refused, so a bad
// configuration value can never start some other program. The desktop
// opens addresses through SDL (which returns success even when no browser is
// installed); a browser page opens them in a new tab. Every address handed
// on is also remembered, newest last, for tests and the run report; tests
// can replace the platform's opener. Each engine has its own opener (its
// DeviceServices, device_services.h), so the records of two never mix.
//
// A browser opens a new tab only within the handler of the player's own
// tap (Safari most strictly), while a click reaches the game a frame later.
// So the game tells the opener which buttons open which address; at the end
// of each frame in a page the engine tells the page the address of the
// button held down, the page opens it in the release's own handler, and the
// click that follows only records it.
//
// Not here: checking that the page exists or that the network is up.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/handle.h"

namespace engine {

class Scene;

// Whether `url` is an address UrlOpener::Open would hand on.
bool IsOpenableUrl(const std::string& url);

class UrlOpener {
 public:
  // Opens `url` in the browser. False (and logged) when the address is
  // refused or the platform could not hand it on.
  bool Open(const std::string& url);
  // Addresses handed on so far by this opener, oldest first.
  const std::vector<std::string>& Opened() const { return opened_; }
  void ClearOpened() { opened_.clear(); }
  // Replaces the platform's opener (null: the platform's again). The
  // function returns whether the address was handed on.
  void SetOpenerForTesting(std::function<bool(const std::string&)> opener) { testOpener_ = std::move(opener); }

  // The buttons whose click opens an address, and that address (replaces
  // those given before).
  void SetButtonLinks(std::vector<std::pair<ObjectHandle, std::string>> links) { links_ = std::move(links); }
  // The address a click of `button` opens, or empty.
  std::string ButtonLink(ObjectHandle button) const;
  // End of a frame: in a browser page, tells the page the address of the
  // button of `scene` held down now (a release opens it), or none.
  void OfferHeldLink(const Scene& scene) const;

 private:
  std::vector<std::string> opened_;
  std::vector<std::pair<ObjectHandle, std::string>> links_;
  std::function<bool(const std::string&)> testOpener_;
};

}  // namespace engine
