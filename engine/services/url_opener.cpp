/*
 * Checks a web address, hands it to the platform's browser and records it when that succeeds.
 * UrlOpener::Open runs IsOpenableUrl first, then either the test opener or PlatformOpen.
 */
#include "engine/services/url_opener.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/core/log.h"

namespace engine {
namespace {

#ifdef __EMSCRIPTEN__
// In a page a link opens in a new tab, so the game keeps running in its own.
EM_JS(int, OpenInNewTab, (const char* url), {
  if (typeof window === 'undefined') return 0;
  window.open(UTF8ToString(url), '_blank', 'noopener');
  return 1;
});
#endif

bool PlatformOpen(const std::string& url) {
#ifdef __EMSCRIPTEN__
  return OpenInNewTab(url.c_str()) != 0;
#else
  const bool ok = SDL_OpenURL(url.c_str()) == 0;
  if (!ok) LOG_ERROR("open url %s: %s", url.c_str(), SDL_GetError());
  return ok;
#endif
}

// Searching backwards from position 0 can match only at the start.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

bool IsOpenableUrl(const std::string& url) {
  size_t rest = 0;
  if (StartsWith(url, "https://")) {
    rest = 8;
  } else if (StartsWith(url, "http://")) {
    rest = 7;
  } else {
    return false;
  }
  // A host must follow the scheme.
  if (url.size() <= rest || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;
  for (const char ch : url) {
    // Where char is signed, bytes from 0x80 up would be negative and fail the test below; the cast
    // lets UTF-8 through.
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7f) return false;
  }
  return true;
}

bool UrlOpener::Open(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    LOG_ERROR("open url: refused '%s' (only http and https addresses are opened)", url.c_str());
    return false;
  }
  bool ok;
  // The test opener comes after the address check, so tests meet the same refusals.
  if (testOpener_) {
    ok = testOpener_(url);
  } else {
    ok = PlatformOpen(url);
  }
  if (ok) opened_.push_back(url);
  return ok;
}

}  // namespace engine
