/*
 * Puts the frame loop, save copying, downloads and status behind one set of calls, with separate
 * bodies for browser and native builds. The browser bodies test for a page first, since such a
 * build can run without one. The frame function and status source live in statics because the
 * callbacks from outside are plain functions that carry no state.
 */
#include "engine/app/web_page.h"

#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {
namespace {

std::function<std::string()>& StatusSource() {
  static std::function<std::string()> source;
  return source;
}

#ifdef __EMSCRIPTEN__
std::function<bool()>& LoopFrame() {
  static std::function<bool()> frame;
  return frame;
}

void RunOneFrame() {
  if (!LoopFrame()()) emscripten_cancel_main_loop();
}
#endif

}  // namespace

#ifdef __EMSCRIPTEN__

// typeof is used because it does not throw on names that are undeclared.
EM_JS(int, PageIsThere, (), { return (typeof window !== 'undefined' && typeof document !== 'undefined') ? 1 : 0; });

EM_JS(void, PageSyncSaves, (), {
  if (Module['syncSaves']) Module['syncSaves']();
});

EM_JS(int, PageDownload, (const char* path, const char* mime), {
  try {
    // "shots/a.png" downloads as "a.png"; without a slash lastIndexOf gives -1 and the whole name
    // stays.
    var name = UTF8ToString(path);
    var bytes = FS.readFile(name);
    var blob = new Blob([bytes], {type: UTF8ToString(mime)});
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name.substring(name.lastIndexOf('/') + 1);
    document.body.appendChild(link);
    link.click();
    link.remove();
    // Revoking the URL at once could cut off a download that has yet to start.
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
    return 1;
  } catch (e) {
    console.warn('download of ' + UTF8ToString(path) + ' failed: ' + e);
    return 0;
  }
});

EM_JS(void, PageFrame, (double frame), {
  if (Module['onFrame']) Module['onFrame'](frame);
});

bool InBrowserPage() { return PageIsThere() != 0; }

void RunFrameLoop(std::function<bool()> frame) {
  if (!InBrowserPage()) {
    while (frame()) {
    }
    return;
  }
  LoopFrame() = std::move(frame);
  // 0: at the browser's animation-frame rate; true: main's stack stays alive.
  emscripten_set_main_loop(RunOneFrame, 0, true);
}

void RequestSaveSync() {
  if (InBrowserPage()) PageSyncSaves();
}

bool OfferDownload(const std::string& path, const std::string& mimeType) {
  return InBrowserPage() && PageDownload(path.c_str(), mimeType.c_str()) != 0;
}

void PublishFrame(long long frame) {
  // JavaScript numbers are doubles, exact for whole numbers up to 2^53.
  if (InBrowserPage()) PageFrame(static_cast<double>(frame));
}

#else

bool InBrowserPage() { return false; }

void RunFrameLoop(std::function<bool()> frame) {
  while (frame()) {
  }
}

void RequestSaveSync() {}
bool OfferDownload(const std::string&, const std::string&) { return false; }
void PublishFrame(long long) {}

#endif

// Passing nullptr empties the source, and PageStatus then answers "{}", which still parses as
// JSON.
void SetPageStatusSource(std::function<std::string()> source) { StatusSource() = std::move(source); }

}  // namespace engine

// Read by the page (web/page.js) for its markers; the text lives until the next call.
extern "C" {
#ifdef __EMSCRIPTEN__
EMSCRIPTEN_KEEPALIVE
#endif
const char* PageStatus() {
  static std::string text;
  text = engine::StatusSource() ? engine::StatusSource()() : std::string("{}");
  return text.c_str();
}
}
