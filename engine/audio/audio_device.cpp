#include "engine/audio/audio_device.h"

#include <SDL.h>

#include <mutex>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/audio/audio_mixer.h"
#include "engine/audio/synth.h"

namespace engine {

namespace {

void Callback(void* user, Uint8* stream, int bytes) {
  static_cast<AudioMixer*>(user)->Render(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

#ifdef __EMSCRIPTEN__

// In a page: makes the AudioContext SDL then plays through (SDL takes the one
// in Module.SDL2), at the mixer's rate where the browser allows it, so SDL
// has nothing to convert. Not in a page (node), it leaves the choice to SDL.
// 1: ready; 0: the browser has no Web Audio; -1: it refused a context.
EM_JS(int, WebAudioPrepare, (int rate), {
  if (typeof window === 'undefined') return 1;
  var sdl = Module['SDL2'] = Module['SDL2'] || {};
  if (sdl.audioContext) return 1;
  var Context = window['AudioContext'] || window['webkitAudioContext'];
  if (!Context) return 0;
  try {
    sdl.audioContext = new Context({sampleRate: rate});
  } catch (e) {
    try {
      sdl.audioContext = new Context();
    } catch (e2) {
      return -1;
    }
  }
  return 1;
});

// In a page, once SDL's device is open: a browser starts a context only after
// the player touches the page, so every tap, click or key resumes it until it
// runs (a phone may stop it again, as for a call); a hidden tab suspends it
// and showing the tab again resumes it. Module.audioOutput keeps figures:
// blocks the callback filled and how many of them were late (their time to
// play had passed when the page got to them: the output went silent).
EM_JS(void, WebAudioWatch, (int blockFrames), {
  if (typeof window === 'undefined' || !Module['SDL2'] || !Module['SDL2'].audioContext) return;
  var sdl = Module['SDL2'];
  var context = sdl.audioContext;
  var figures = Module['audioOutput'] = {
    'context': context, 'blockFrames': blockFrames, 'blocks': 0, 'late': 0, 'hiddenSuspends': 0,
  };
  var node = sdl.audio && sdl.audio.scriptProcessorNode;
  if (node && node.onaudioprocess) {
    var render = node.onaudioprocess;
    node.onaudioprocess = function(e) {
      if (e.playbackTime < context.currentTime) figures['late']++;
      figures['blocks']++;
      render(e);
    };
  }
  function hidden() { return document.visibilityState === 'hidden'; }
  function resume() {
    if (hidden() || context.state === 'running' || context.state === 'closed') return;
    var started = context.resume();
    if (started && started.catch) started.catch(function() {});
  }
  ['pointerdown', 'pointerup', 'touchstart', 'touchend', 'mousedown', 'keydown', 'click'].forEach(function(type) {
    window.addEventListener(type, resume, {capture: true, passive: true});
  });
  document.addEventListener('visibilitychange', function() {
    if (!hidden()) {
      resume();
    } else if (context.state === 'running') {
      figures['hiddenSuspends']++;
      context.suspend();
    }
  });
});

#endif

// Frames a block: natively short for a quick answer to a tap. In a page the
// callback runs on the page's one thread between frames, which a slow device
// draws in tens of milliseconds, so the blocks there must cover that.
int WantedBlockFrames() {
#ifdef __EMSCRIPTEN__
  return AudioDevice::kPageBlockFrames;
#else
  return AudioDevice::kBlockFrames;
#endif
}

// SDL's audio subsystem for the driver SDL_AUDIODRIVER names (or SDL's
// choice), started once and kept (see audio_device.h). Under the lock below.
bool StartSubsystem(std::string* error) {
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0) {
    const char* wanted = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    const char* current = SDL_GetCurrentAudioDriver();
    if (wanted == nullptr || *wanted == '\0' || (current != nullptr && SDL_strcasecmp(wanted, current) == 0)) {
      return true;
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  return true;
}

// One opening at a time in the process: the subsystem is the process's.
std::mutex& OpeningLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

AudioDevice::~AudioDevice() { Close(); }

void AudioDevice::BeginOpen(AudioMixer& mixer) {
  Close();
  state_.store(State::Opening, std::memory_order_release);
#ifdef __EMSCRIPTEN__
  // A page has one thread; SDL's Web Audio device opens at once anyway.
  OpenNow(mixer);
#else
  opener_ = std::thread([this, &mixer] { OpenNow(mixer); });
#endif
}

void AudioDevice::OpenNow(AudioMixer& mixer) {
#ifdef __EMSCRIPTEN__
  if (const int page = WebAudioPrepare(kAudioRate); page != 1) {
    error_ = page == 0 ? "this browser has no Web Audio" : "the browser refused an audio context";
    state_.store(State::Failed, std::memory_order_release);
    return;
  }
#endif
  std::lock_guard<std::mutex> hold(OpeningLock());
  if (!StartSubsystem(&error_)) {
    state_.store(State::Failed, std::memory_order_release);
    return;
  }
  SDL_AudioSpec want{};
  want.freq = kAudioRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(WantedBlockFrames());
  want.callback = Callback;
  want.userdata = &mixer;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    error_ = SDL_GetError();
    state_.store(State::Failed, std::memory_order_release);
    return;
  }
  device_ = id;
  blockFrames_ = have.samples;
  const char* driver = SDL_GetCurrentAudioDriver();
  driver_ = driver ? driver : "";
  SDL_PauseAudioDevice(id, 0);
#ifdef __EMSCRIPTEN__
  WebAudioWatch(blockFrames_);
#endif
  state_.store(State::Open, std::memory_order_release);
}

AudioDevice::State AudioDevice::Settle(bool wait, std::string* error) {
  State state = state_.load(std::memory_order_acquire);
  if (state == State::Opening && !wait) return state;
  if (opener_.joinable()) opener_.join();
  state = state_.load(std::memory_order_acquire);
  if (state == State::Failed && error) *error = error_;
  return state;
}

void AudioDevice::Close() {
  if (opener_.joinable()) opener_.join();
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);  // waits for a running callback to return
    device_ = 0;
  }
  error_.clear();
  state_.store(State::Closed, std::memory_order_release);
}

}  // namespace engine
