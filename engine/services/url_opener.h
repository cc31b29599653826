// URL opener: hands a web address to the device's browser.
//
// Only absolute http and https addresses without spaces or control
// characters are passed on; anything else is logged and refused, so a bad
// configuration value can never start some other program. The desktop
// opens addresses through SDL (which returns success even when no browser is
// installed); a browser page opens them in a new tab. Every address handed on is also remembered, newest last, for
// tests and the run report; tests can replace the opener itself.
//
// Not here: checking that the page exists or that the network is up.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Opens `url` in the browser. False (and logged) when the address is refused
// or the platform could not hand it on.
bool OpenUrl(const std::string& url);
// Whether `url` is an address OpenUrl would hand on.
bool IsOpenableUrl(const std::string& url);

// Addresses handed on so far in this process, oldest first.
const std::vector<std::string>& OpenedUrls();
void ClearOpenedUrls();
// Replaces the platform's opener (null: the platform's again). The function
// returns whether the address was handed on.
void SetUrlOpenerForTesting(std::function<bool(const std::string&)> opener);

}  // namespace engine
