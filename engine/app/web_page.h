// Web page: what a browser build of the engine asks of the page around it.
//
// In a browser (emscripten, running in a page) the frame loop is an
// animation-frame callback, the data folder lives on IndexedDB and is copied
// there after committed writes, files are handed to the browser as
// downloads, and the page reads the running frame and a status for its
// markers. The page's side is three names on emscripten's Module object:
// Module.syncSaves() copies the data folder, Module.onFrame(frame) hears of
// each frame run, and the exported _PageStatus() gives the status text.
// Natively, and in a browser build under node, each call does the plain
// thing (loops, does nothing, or says no), so callers need no #ifdef.
//
// Not here: the page itself (web/), what the status holds (its source).
#pragma once

#include <functional>
#include <string>

namespace engine {

// True in a browser build that runs in a page (false natively and under node).
bool InBrowserPage();

// Calls `frame` once per animation frame in a page (never returning while it
// runs), or in a loop elsewhere, until it returns false. In a page the frames
// run from the browser on the stack main had: `frame` must not refer to the
// locals of any function between main and this call (later calls from the
// page, such as the audio callback, reuse that memory).
void RunFrameLoop(std::function<bool()> frame);

// Asks the page to copy the data folder to IndexedDB now (after a committed
// write). The page also copies it when it is hidden or closed.
void RequestSaveSync();

// Hands the file at `path` to the browser as a download named after the
// file. False when there is no page or the file cannot be read.
bool OfferDownload(const std::string& path, const std::string& mimeType);

// Tells the page the frame just run (Module.onFrame, when the page has one).
void PublishFrame(long long frame);
// The page's status text (JSON) comes from `source` until replaced; the page
// reads it through the exported PageStatus().
void SetPageStatusSource(std::function<std::string()> source);

}  // namespace engine
