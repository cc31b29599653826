#include "engine/app/engine.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>

#include <nlohmann/json.hpp>

#include "engine/app/content_folder.h"
#include "engine/audio/audio.h"
#include "engine/app/engine_components.h"
#include "engine/app/frontend.h"
#include "engine/app/play_area.h"
#include "engine/app/web_page.h"
#include "engine/core/command_line.h"
#include "engine/core/log.h"
#include "engine/services/device_services.h"
#include "engine/store/store.h"
#include "engine/ui/save_notice.h"

namespace engine {

namespace {

#ifdef __EMSCRIPTEN__
constexpr std::launch kHelperThreads = std::launch::deferred;  // a page has one thread
#else
constexpr std::launch kHelperThreads = std::launch::async;
#endif

}  // namespace

std::string AppSettings::EnvironmentVariable(const std::string& what) const {
  // Name "my-game" with "GL" becomes "my-game_GL" here and "MY_GAME_GL" after the loop.
  std::string out = Name() + "_" + what;
  for (char& c : out) {
    // std::isalnum and std::toupper are undefined for negative values, which bytes above 127 are
    // where char is signed.
    const unsigned char u = static_cast<unsigned char>(c);
    c = std::isalnum(u) ? static_cast<char>(std::toupper(u)) : '_';
  }
  return out;
}

// The handlers keep a reference to `s`, so it must outlive the parsing done through `cl`. A
// handler returns false for a value it does not accept, such as an empty file name.
void AddEngineOptions(CommandLine& cl, EngineSettings& s) {
  cl.AddFlag("headless", "run without window or graphics, 1/60 s per frame", [&s](const std::string&) { s.headless = true; });
  cl.AddOption("frames", "N", "stop after N frames (at least 1)", [&s](const std::string& v) {
    long long n;
    if (!ParseInt64(v, n) || n < 1) return false;
    s.frames = n;
    return true;
  });
  cl.AddOption("seed", "S", "seed of the random numbers (default: from the clock; headless: 1)",
               [&s](const std::string& v) {
                 long long n;
                 if (!ParseInt64(v, n)) return false;
                 // A negative seed wraps around: -1 becomes the largest 64-bit value. A seed of 0
                 // counts as none given, because Init replaces it.
                 s.seed = static_cast<uint64_t>(n);
                 return true;
               });
  cl.AddOption("data-dir", "DIR", "folder of the saved progress (default: the per-user data folder)",
               [&s](const std::string& v) { s.dataDir = v; return !v.empty(); });
  cl.AddOption("report", "FILE", "write a JSON summary at exit ('-': standard output)",
               [&s](const std::string& v) { s.reportPath = v; return !v.empty(); });
  cl.AddOption("resources", "DIR", "content folder (default: next to the program, else the installed one)",
               [&s](const std::string& v) { s.resourceDir = v; return !v.empty(); });
  cl.AddOption("log-file", "FILE", "also write the log to FILE", [&s](const std::string& v) { s.logFile = v; return !v.empty(); });
  cl.AddOption("input", "FILE", "replay a recorded input script", [&s](const std::string& v) { s.inputScript = v; return !v.empty(); });
  cl.AddOption("font", "FILE", "font file for the interface (default: DejaVu Sans Bold via fontconfig)",
               [&s](const std::string& v) { s.font = v; return !v.empty(); });
  cl.AddOption("size", "WxH",
               "window size in pixels (default " + std::to_string(s.app.Width()) + "x" +
                   std::to_string(s.app.Height()) + ")",
               [&s](const std::string& v) { return ParseSize(v, s.width, s.height); });
  cl.AddOption("audio-capture", "FILE", "render the sound offline, in step with the frames, into a WAV file",
               [&s](const std::string& v) { s.audioCapture = v; return !v.empty(); });
  cl.AddFlag("fullscreen", "start in full screen", [&s](const std::string&) { s.fullscreen = true; });
  cl.AddFlag("fixed-step", "every frame is 1/60 s of game time, however long it took (a window plays as headless)",
             [&s](const std::string&) { s.fixedStep = true; });
  cl.AddOption("screenshot", "FRAME:PATH", "capture that frame to a PNG, then go on (repeatable)",
               [&s](const std::string& v) {
                 // Only the first colon splits, so the path may hold more: "12:out/a:b.png" is
                 // frame 12 and "out/a:b.png". "12:" is refused for its empty path.
                 const size_t colon = v.find(':');
                 long long f;
                 if (colon == std::string::npos || !ParseInt64(v.substr(0, colon), f) || f < 1 ||
                     colon + 1 >= v.size()) {
                   return false;
                 }
                 s.screenshots.push_back(Screenshot{f, v.substr(colon + 1)});
                 return true;
               });
  AddServiceOptions(cl, s.services);
}

// Members initialise in the order the class declares them: settings_ comes first because the
// others read it, contentTried_ precedes resources_, and resources_ precedes audio_. Reordering
// the declarations would read members that are not built yet. With an explicit resource folder
// contentTried_ stays empty.
Engine::Engine(EngineSettings settings)
    : settings_(std::move(settings)),
      scene_(std::make_unique<Scene>()),
      contentTried_(settings_.resourceDir.empty() ? ContentCandidates(ProgramFolder(), settings_.contentName)
                                                  : std::vector<std::string>{}),
      resources_(settings_.resourceDir.empty() ? FirstFolder(contentTried_) : settings_.resourceDir),
      audio_(std::make_unique<Audio>(resources_)) {
  RegisterEngineComponents();
  // The engine's own device state, reachable through its scene from the start.
  scene_->AddSystem(std::make_unique<DeviceServices>(settings_.services));
  // One missing side replaces both, so 800x0 becomes the app's own size and not a mix of the two.
  if (settings_.width <= 0 || settings_.height <= 0) {
    settings_.width = settings_.app.Width();
    settings_.height = settings_.app.Height();
  }
}

Engine::~Engine() {
  SetPageStatusSource(nullptr);
  // Components may reach for the store or the frontend as they go.
  scene_.reset();
  // A device still opening on its helper thread is done before the video
  // subsystem goes: SDL's start-up and shut-down are not thread-safe.
  audio_.reset();
  frontend_.reset();
  // The device services went with the scene, their notification centre too.
  store_.reset();
}

bool Engine::Init(std::string* error) {
  if (!settings_.logFile.empty() && !SetLogFile(settings_.logFile)) {
    if (error) *error = "cannot open log file " + settings_.logFile;
    return false;
  }
  if (resources_.Root().empty()) {
    std::string where;
    for (const std::string& c : contentTried_) where += (where.empty() ? "" : ", ") + c;
    if (error) {
      *error = "no content folder found (looked in " + (where.empty() ? std::string("no place: the program's folder is unknown") : where) +
               "); give one with --resources DIR";
    }
    return false;
  }
  // A capture that can never happen is refused now, not silently skipped.
  for (const Screenshot& s : settings_.screenshots) {
    if (settings_.headless) {
      if (error) *error = "--screenshot needs a window (drop --headless)";
      return false;
    }
    if (settings_.frames > 0 && s.frame > settings_.frames) {
      if (error) {
        *error = "--screenshot frame " + std::to_string(s.frame) + " comes after the last frame (--frames " +
                 std::to_string(settings_.frames) + ")";
      }
      return false;
    }
  }
  uint64_t seed = settings_.seed;
  if (seed == 0) {
    seed = settings_.headless ? 1
                              : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  scene_->GetRandom().Seed(seed);

  dataFolder_ = engine::DataFolder(settings_.dataDir, settings_.app.Name());
  if (dataFolder_.empty()) {
    if (error) *error = "no data folder (set --data-dir)";
    return false;
  }
  // A store that cannot use its file plays on in memory and says why on screen.
  StoreSettings storeSettings = settings_.store;
  storeSettings.onReopen = [this, chained = settings_.store.onReopen] {
    if (scene_) EnsureDeviceServices(*scene_).BindStore(store_.get());
    if (chained) chained();
  };
  // A browser page keeps the data folder in memory and copies it to
  // IndexedDB on request: after every frame with a completed commit.
  if (InBrowserPage()) {
    storeSettings.onCommit = [this, chained = settings_.store.onCommit] {
      committed_ = true;
      if (chained) chained();
    };
    SetPageStatusSource([this] { return StatusJson(); });
  }
  store_ = Store::Open(dataFolder_ + "/" + settings_.app.SaveFile(), nullptr, std::move(storeSettings));

  if (!settings_.inputScript.empty()) {
    Error e;
    if (!script_.LoadFile(settings_.inputScript, &e)) {
      if (error) *error = e.Message();
      return false;
    }
    hasScript_ = true;
  }

  scene_->SetInput(&input_);
  scene_->SetStore(store_.get());
  scene_->SetResources(&resources_);
  scene_->SetAudio(audio_.get());
  // Headless, the screen is the play area a window of that size would show.
  scene_->SetScreenSize(FitPlayArea({settings_.width, settings_.height}, settings_.widestAspect).size);
  BindDeviceServices(*scene_, store_.get(), dataFolder_, [this](const std::string& path) { RequestScreenshot(path); },
                     settings_.headless);
  EnsureSaveNotice(*scene_);
  scene_->SetLoader([this](Scene& scene, int index) {
    Error e;
    if (!resources_.LoadScene(scene, index, &e)) {
      LOG_ERROR("scene %d: %s", index, e.Message().c_str());
      return false;
    }
    return true;
  });

  if (!settings_.headless) {
    frontend_ = CreateWindowFrontend();
    if (!frontend_) {
      if (error) *error = "this build has no window; run with --headless";
      return false;
    }
    std::string why;
    if (!frontend_->OpenWindow(*scene_, settings_, &why)) {
      frontend_.reset();
      if (error) *error = why;
      return false;
    }
  }

  AudioSettings audio;
  audio.device = !settings_.headless;
  audio.capturePath = settings_.audioCapture;
  audio.mix = settings_.audioMix;
  if (!audio_->Open(audio, error)) return false;

  // In a window, the scene loads on a helper thread while the graphics are
  // made (the driver's context, the shaders): neither touches the other's
  // state, and the main thread takes the scene back before the first frame.
  std::future<bool> loaded =
      std::async(frontend_ ? kHelperThreads : std::launch::deferred, [this] { return scene_->LoadNow(0); });
  std::string why;
  const bool graphics = !frontend_ || frontend_->OpenGraphics(*scene_, settings_, &why);
  const bool scene = loaded.get();
  if (!graphics) {
    frontend_.reset();
    if (error) *error = why;
    return false;
  }
  if (!scene) {
    if (error) *error = "cannot load the game scene (see the log above)";
    return false;
  }
  // The sound device opens on its own thread while the game starts; the
  // video subsystem is up and stays until the audio has gone (~Engine).
  audio_->StartDevice();
  return true;
}

void Engine::Step(float dt) {
  input_.BeginFrame();
  if (frontend_ && !frontend_->PumpEvents(input_, *scene_)) quit_ = true;
  const long long frame = scene_->FrameCount() + 1;
  if (hasScript_) script_.Apply(frame, input_);
  for (auto& feeder : feeders_) feeder(*this);
  scene_->Frame(dt);
  audio_->EndFrame(dt);
  if (store_) store_->Tick(dt);
  ++framesRun_;
  if (frontend_) {
    frontend_->Draw(*scene_);
    for (const Screenshot& s : settings_.screenshots) {
      if (s.frame == frame && !frontend_->Capture(s.path)) {
        LOG_ERROR("screenshot %s failed", s.path.c_str());
        outputFailed_ = true;
      }
    }
    for (const std::string& path : pendingCaptures_) {
      if (!frontend_->Capture(path)) LOG_ERROR("screenshot %s failed", path.c_str());
    }
  } else if (!pendingCaptures_.empty()) {
    LOG_WARN("screen capture needs a window; %zu request(s) dropped", pendingCaptures_.size());
  }
  pendingCaptures_.clear();
  if (InBrowserPage()) {
    if (DeviceServices* devices = scene_->GetSystem<DeviceServices>()) devices->Urls().OfferHeldLink(*scene_);
  }
  if (committed_) {
    committed_ = false;
    RequestSaveSync();
  }
  PublishFrame(framesRun_);
}

// Status writers run after the report's, so on an equal key the status writer's value wins.
std::string Engine::StatusJson() const {
  nlohmann::json status = nlohmann::json::object();
  status["frames"] = framesRun_;
  for (const auto& writer : reporters_) writer(status);
  for (const auto& writer : statusWriters_) writer(status);
  return status.dump();
}

// Text added by a writer must be valid UTF-8, because dump() throws on anything else.
std::string Engine::ReportJson() const {
  nlohmann::json report = nlohmann::json::object();
  report["frames"] = framesRun_;
  for (const auto& writer : reporters_) writer(report);
  return report.dump(2);
}

int Engine::Run() {
  // The next frame's time is the engine's, not a local of this function: in
  // a page the loop runs after this call's stack is gone (see RunFrameLoop).
  nextDt_ = 1.0f / 60.0f;
  RunFrameLoop([this] {
    if (quit_ || (settings_.frames != 0 && framesRun_ >= settings_.frames)) return false;
    Step(nextDt_);
    if (quit_ || (settings_.frames != 0 && framesRun_ >= settings_.frames)) {
      // The last frame is shown, but no time is spent waiting for the next.
      if (frontend_) frontend_->Present();
      return true;
    }
    if (frontend_) nextDt_ = frontend_->WaitNextFrame(scene_->TargetFrameRate());
    if (settings_.fixedStep) nextDt_ = 1.0f / 60.0f;
    return true;
  });
  if (const std::string latency = audio_->LatencySummary(); !latency.empty()) LOG_INFO("%s", latency.c_str());
  if (!settings_.reportPath.empty()) {
    const std::string text = ReportJson() + "\n";
    if (settings_.reportPath == "-") {
      if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        LOG_ERROR("cannot write the report to standard output");
        outputFailed_ = true;
      }
    } else {
      // Closed before the check: a full disk shows only when the data is flushed.
      std::ofstream out(settings_.reportPath, std::ios::binary | std::ios::trunc);
      out << text;
      out.close();
      if (out.fail()) {
        LOG_ERROR("cannot write report %s", settings_.reportPath.c_str());
        outputFailed_ = true;
      }
    }
  }
  if (LogFileFailed()) outputFailed_ = true;
  // Asked-for output that could not be written is a failed run.
  return outputFailed_ ? 1 : 0;
}

}  // namespace engine
