#include "engine/services/url_opener.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

#ifdef __EMSCRIPTEN__
// In a page a link opens in a new tab, so the game keeps running in its own:
// the one the page opened in the tap's release for this address, or now.
EM_JS(int, OpenInNewTab, (const char* url), {
  if (typeof window === 'undefined') return 0;
  var address = UTF8ToString(url);
  var links = Module['links'];
  if (links && links['openedInTap'] === address) {
    links['openedInTap'] = null;
    return 1;
  }
  window.open(address, '_blank', 'noopener');
  return 1;
});

// The address of the button held down (null: none). The page's release
// handlers (touch, pen or mouse; before the game's own) open it at once. The
// tab opened for the last release is forgotten here, a frame later: the
// game's click, if the release was one, has taken it by then.
EM_JS(void, PageHoldLink, (const char* url), {
  if (typeof window === 'undefined') return;
  var links = Module['links'];
  if (!links) {
    links = Module['links'] = {'held': null, 'openedInTap': null};
    var open = function() {
      var address = links['held'];
      if (!address) return;
      links['held'] = null;
      window.open(address, '_blank', 'noopener');
      links['openedInTap'] = address;
    };
    ['pointerup', 'touchend', 'mouseup'].forEach(function(type) {
      window.addEventListener(type, open, {capture: true, passive: true});
    });
  }
  links['openedInTap'] = null;
  links['held'] = url ? UTF8ToString(url) : null;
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

std::string UrlOpener::ButtonLink(ObjectHandle button) const {
  for (const auto& [handle, url] : links_) {
    if (handle == button && !button.IsNull()) return url;
  }
  return {};
}

void UrlOpener::OfferHeldLink(const Scene& scene) const {
#ifdef __EMSCRIPTEN__
  std::string url;
  const UiSystem* ui = scene.GetSystem<UiSystem>();
  const Button* held = ui ? ui->PressedButton() : nullptr;
  // Held with the finger still on it, and opening something it may open.
  if (held && held->PressedLook()) url = ButtonLink(held->GetObject().Handle());
  if (!url.empty() && !IsOpenableUrl(url)) url.clear();
  PageHoldLink(url.empty() ? nullptr : url.c_str());
#else
  (void)scene;
#endif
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
