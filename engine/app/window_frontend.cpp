#include "engine/app/window_frontend.h"

#include "engine/render/gl_api.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>
#include <vector>

#include <stb/stb_image_write.h>

#include "engine/app/engine.h"
#include "engine/app/web_page.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/gl.h"
#include "engine/scene/scene.h"
#include "engine/ui/font.h"
#include "engine/ui/ui_renderer.h"

namespace engine {

namespace {

constexpr float kMaxFrameTime = 1.0f / 3.0f;  // a stall (dragging the window) is not a leap in the game
constexpr float kMinFrameTime = 1.0f / 1000.0f;

#ifdef __EMSCRIPTEN__
constexpr std::launch kHelperThreads = std::launch::deferred;  // a page has one thread
#else
constexpr std::launch kHelperThreads = std::launch::async;
#endif

std::string NoWindowMessage(const std::string& what, const std::string& why, const std::string& program) {
  return what + " (" + why + "). Without a display, run with --headless, or under a virtual display: " +
         "xvfb-run -a ./" + program;
}

std::string SdlError() { return std::string("SDL: ") + SDL_GetError(); }

// SDL falls back to drawing into memory when it finds no display; that is
// only wanted when asked for by name (SDL_VIDEODRIVER=offscreen in tests).
bool FellBackWithoutDisplay(std::string* driverName) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return true;
  *driverName = driver;
  if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return false;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return asked == nullptr || SDL_strcasecmp(asked, driver) != 0;
}

bool WantsGlEs(const AppSettings& app) {
#if defined(__ANDROID__) || defined(__EMSCRIPTEN__)
  (void)app;
  return true;
#else
  const char* choice = std::getenv(app.EnvironmentVariable("GL").c_str());
  return choice != nullptr && std::strcmp(choice, "es") == 0;
#endif
}

}  // namespace

WindowFrontend::WindowFrontend() = default;
WindowFrontend::~WindowFrontend() { Shutdown(); }

void WindowFrontend::Shutdown() {
  font_ = {};  // waits for a font still being read
  // GL objects go while their context is still current.
  ui_.reset();
  renderer_.reset();
  if (context_) SDL_GL_DeleteContext(context_);
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoStarted_ = false;
  drawn_ = false;
}

bool WindowFrontend::OpenWindow(Scene& scene, const EngineSettings& settings, std::string* error) {
  auto fail = [this, error](const std::string& message) {
    if (error) *error = message;
    Shutdown();
    return false;
  };
  const std::string program = settings.app.Name();
  if (window_) return fail("the window is already open");
  // The font (fontconfig's look-up, FreeType's reading) needs no GL: it is
  // read on a helper thread while the window and its context are made.
  fontError_.clear();
  font_ = std::async(kHelperThreads, [this, path = settings.font] { return Font::Open(path, &fontError_); });
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(NoWindowMessage("cannot open a window", SdlError(), program));
  videoStarted_ = true;
  std::string driver;
  if (FellBackWithoutDisplay(&driver)) {
    return fail(NoWindowMessage("cannot open a window",
                                "no display found; SDL offers only its '" + driver + "' driver", program));
  }

  const bool es = WantsGlEs(settings.app);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  const int width = settings.width > 0 ? settings.width : settings.app.Width();
  const int height = settings.height > 0 ? settings.height : settings.app.Height();
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
#ifdef __EMSCRIPTEN__
  // In a page the canvas takes the size the page gives it, in device pixels.
  flags |= SDL_WINDOW_ALLOW_HIGHDPI;
#endif
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(settings.app.Title().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window_) return fail(NoWindowMessage("cannot open a window", SdlError(), program));
  widestAspect_ = settings.widestAspect;
  windowAspect_ = static_cast<float>(width) / static_cast<float>(height);
  fullscreen_ = settings.fullscreen;
  UpdateDrawableSize(scene);
  return true;
}

bool WindowFrontend::OpenGraphics(Scene& scene, const EngineSettings& settings, std::string* error) {
  auto fail = [this, error](const std::string& message) {
    if (error) *error = message;
    Shutdown();
    return false;
  };
  if (!window_ || context_) return fail("OpenGraphics needs a window opened by OpenWindow, and no graphics yet");
  (void)scene;  // not touched: it may be loading on another thread
  const std::string program = settings.app.Name();
  const bool es = WantsGlEs(settings.app);
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    return fail(NoWindowMessage(es ? "cannot create an OpenGL ES 3.0 context" : "cannot create an OpenGL 3.3 context",
                                SdlError(), program));
  }
  SDL_GL_MakeCurrent(window_, context_);
  glDescription_ = std::string(reinterpret_cast<const char*>(glGetString(GL_VERSION))) + " on " +
                   reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  LOG_INFO("graphics: %s (SDL video driver %s)", glDescription_.c_str(), SDL_GetCurrentVideoDriver());
  vsync_ = SDL_GL_SetSwapInterval(1) == 0;
  if (!vsync_) LOG_INFO("no vsync (%s); pacing the frames by the clock", SDL_GetError());

  renderer_ = std::make_unique<Renderer>();
  std::string why;
  if (!renderer_->Init(&why)) return fail("cannot set up drawing: " + why);
  ui_ = std::make_unique<UiRenderer>();
  std::unique_ptr<Font> font = font_.get();
  if (!ui_->Init(std::move(font), fontError_, &why)) return fail(why);
  firstFrame_ = true;
  return true;
}

void WindowFrontend::UpdateDrawableSize(Scene& scene) {
  if (!window_) return;
  SDL_GL_GetDrawableSize(window_, &drawable_.x, &drawable_.y);
  SDL_GetWindowSize(window_, &windowSize_.x, &windowSize_.y);
  area_ = FitPlayArea(drawable_, widestAspect_);
  scene.SetScreenSize(area_.size);
}

void WindowFrontend::KeepWindowShape() {
  // In a browser the page sizes the canvas (letterboxed, at the device's pixel
  // ratio); resizing it from here would fight the page.
#ifndef __EMSCRIPTEN__
  if (fullscreen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0) return;
  glm::ivec2 now;
  SDL_GetWindowSize(window_, &now.x, &now.y);
  const glm::ivec2 kept = KeepAspect(now, windowSize_, windowAspect_);
  // Our own resize comes back as an event of the kept shape, which changes nothing.
  if (kept != now) SDL_SetWindowSize(window_, kept.x, kept.y);
#endif
}

bool WindowFrontend::SetFullscreen(bool on) {
  if (!window_) return false;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    LOG_WARN("cannot %s full screen: %s", on ? "enter" : "leave", SDL_GetError());
    return false;
  }
  fullscreen_ = on;
  return true;
}

void WindowFrontend::ClearBars() {
  if (area_.size == drawable_) return;
  // GL's rows run bottom up; the bars are left and right of the play area.
  glEnable(GL_SCISSOR_TEST);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  const int right = area_.origin.x + area_.size.x;
  glScissor(0, 0, area_.origin.x, drawable_.y);
  glClear(GL_COLOR_BUFFER_BIT);
  glScissor(right, 0, drawable_.x - right, drawable_.y);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
}

bool WindowFrontend::PumpEvents(Input& input, Scene& scene) {
  bool keepGoing = true;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0 && event.key.keysym.sym == SDLK_F11) {
      SetFullscreen(!fullscreen_);
    }
    // Window pixels to the play area's drawable pixels.
    PointerMapping mapping;
    if (windowSize_.x > 0 && windowSize_.y > 0) mapping.scale = glm::vec2(drawable_) / glm::vec2(windowSize_);
    mapping.offset = glm::vec2(area_.origin);
    const SdlEventResult r = ApplySdlEvent(event, glm::vec2(windowSize_), touch_, input, mapping);
    if (r.quit) keepGoing = false;
    if (r.resized) {
      KeepWindowShape();
      UpdateDrawableSize(scene);
    }
    if (r.focus != 0) scene.SendApplicationFocus(r.focus > 0);
  }
  return keepGoing;
}

void WindowFrontend::Draw(Scene& scene) {
  if (!window_) return;
  UpdateDrawableSize(scene);
  const glm::ivec2 origin{area_.origin.x, drawable_.y - area_.origin.y - area_.size.y};  // GL: bottom-left
  if (ui_->Prepare(scene, area_.size)) {
    // A fade covers the whole screen: nothing of the 3D frame would show.
    gl::Framebuffer::BindDefault();
    glViewport(0, 0, drawable_.x, drawable_.y);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    stats_ = RenderStats{};
  } else {
    renderer_->Draw(scene, area_.size, origin);
    stats_ = renderer_->Stats();
  }
  ui_->Draw(scene, area_.size, origin);
  ClearBars();
  stats_.drawCalls += ui_->DrawCalls();
  drawn_ = true;
}

bool WindowFrontend::Capture(const std::string& pngPath) {
  if (!drawn_) {
    LOG_ERROR("screen capture %s: nothing drawn yet", pngPath.c_str());
    return false;
  }
  const int w = drawable_.x, h = drawable_.y;
  // RGBA reads work on desktop GL and GL ES alike; the alpha is dropped.
  std::vector<unsigned char> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  if (!gl::CheckError("Capture")) return false;
  // GL's rows run bottom up; a PNG's top down.
  std::vector<unsigned char> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  for (int y = 0; y < h; ++y) {
    const unsigned char* src = &rgba[static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) * 4];
    unsigned char* dst = &rgb[static_cast<size_t>(y) * static_cast<size_t>(w) * 3];
    for (int x = 0; x < w; ++x) {
      dst[x * 3 + 0] = src[x * 4 + 0];
      dst[x * 3 + 1] = src[x * 4 + 1];
      dst[x * 3 + 2] = src[x * 4 + 2];
    }
  }
  if (stbi_write_png(pngPath.c_str(), w, h, 3, rgb.data(), w * 3) == 0) {
    LOG_ERROR("cannot write screen capture %s", pngPath.c_str());
    return false;
  }
  LOG_INFO("screen capture %dx%d written to %s", w, h, pngPath.c_str());
  if (InBrowserPage()) {
    // A page hands the picture to the browser as a download; the copy in the
    // data folder would only fill the page's storage.
    const bool offered = OfferDownload(pngPath, "image/png");
    std::remove(pngPath.c_str());
    return offered;
  }
  return true;
}

void WindowFrontend::Present() {
  if (window_) SDL_GL_SwapWindow(window_);
}

void WindowFrontend::Finish() {
  if (window_) glFinish();
}

bool WindowFrontend::SetVsync(bool on) {
  if (!window_) return false;
  const bool ok = SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
  if (ok) vsync_ = on;
  return ok;
}

float WindowFrontend::WaitNextFrame(int targetFrameRate) {
  using Clock = std::chrono::steady_clock;
  Present();
  const double interval = 1.0 / static_cast<double>(std::max(targetFrameRate, 1));
  Clock::time_point now = Clock::now();
  if (firstFrame_) {
    firstFrame_ = false;
    lastFrame_ = now;
    return static_cast<float>(interval);
  }
  // A swap that waited for the display already took the frame's time; one
  // that did not (no vsync, a virtual display) is made up by sleeping.
  const Clock::time_point due =
      lastFrame_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
  // In a page the browser's animation frames pace the loop: never sleep.
  if (now < due && !InBrowserPage()) {
    std::this_thread::sleep_until(due);
    now = Clock::now();
  }
  float dt = std::chrono::duration<float>(now - lastFrame_).count();
  lastFrame_ = now;
  // A page gets no animation frames while its tab is hidden: the time away
  // is not game time.
  if (dt > kMaxFrameTime && InBrowserPage()) dt = static_cast<float>(interval);
  return std::clamp(dt, kMinFrameTime, kMaxFrameTime);
}

std::unique_ptr<Frontend> CreateWindowFrontend() { return std::make_unique<WindowFrontend>(); }

}  // namespace engine
