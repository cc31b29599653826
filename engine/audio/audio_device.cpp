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
// and showing the tab again resumes it.
//
// Where the browser has an AudioWorklet (a secure page: https or this
// machine), SDL's ScriptProcessorNode is taken out of the graph and its fill
// function pumped from here instead, into a queue on the audio thread. A
// ScriptProcessorNode has two buffers: when the page's thread answers a
// block more than one block late (a long frame, a busy machine), the audio
// thread has already played that buffer again, stale, and the block filled
// late is overwritten by the next one before it sounds: a sound rendered
// into it is never heard. The worklet's queue instead holds about a block
// and a half, topped up whenever the audio thread says how far it has
// played; when the page is late the output falls silent for a moment and
// then plays on from where it stopped, losing nothing. Elsewhere SDL's node
// plays as it is.
//
// Module.audioOutput keeps figures: the output ('worklet' or 'script
// processor'), blocks the callback filled, frames the output has played and
// how many times it was late (the worklet ran out of sound; the processor's
// buffer went out before it was filled, seen as a block asked for at once
// after the one before).
EM_JS(void, WebAudioWatch, (int blockFrames), {
  if (typeof window === 'undefined' || !Module['SDL2'] || !Module['SDL2'].audioContext) return;
  var sdl = Module['SDL2'];
  var context = sdl.audioContext;
  var figures = Module['audioOutput'] = {
    'context': context, 'output': 'script processor', 'blockFrames': blockFrames, 'blocks': 0, 'played': 0,
    'late': 0, 'hiddenSuspends': 0,
  };
  var audio = sdl.audio;
  var node = audio && audio.scriptProcessorNode;
  var fill = node && node.onaudioprocess;
  if (fill) {
    var asked = -1;
    node.onaudioprocess = function(e) {
      var now = context.currentTime;
      if (asked >= 0 && now - asked < blockFrames / 2 / context.sampleRate) figures['late']++;
      asked = now;
      figures['blocks']++;
      figures['played'] += blockFrames;
      fill(e);
    };
  }
  if (fill && context.audioWorklet && typeof AudioWorkletNode !== 'undefined' && typeof Blob !== 'undefined') {
    var processor = node.onaudioprocess;
    node.onaudioprocess = null;
    node.disconnect();
    var source = [
      'registerProcessor("stillstep-output", class extends AudioWorkletProcessor {',
      '  constructor() {',
      '    super();',
      '    this.queue = []; this.spent = []; this.at = 0; this.played = 0; this.late = 0; this.dry = true;',
      '    this.quanta = 0;',
      '    this.port.onmessage = (e) => { this.queue.push(e.data); };',
      '  }',
      '  process(inputs, outputs) {',
      '    const out = outputs[0], n = out[0].length;',
      '    let f = 0;',
      '    while (f < n && this.queue.length > 0) {',
      '      const block = this.queue[0], size = block[0].length, take = Math.min(n - f, size - this.at);',
      '      for (let c = 0; c < out.length; ++c) {',
      '        out[c].set(block[Math.min(c, block.length - 1)].subarray(this.at, this.at + take), f);',
      '      }',
      '      f += take;',
      '      this.at += take;',
      '      if (this.at === size) { this.spent.push(this.queue.shift()); this.at = 0; }',
      '    }',
      '    for (let c = 0; c < out.length; ++c) out[c].fill(0, f);',
      '    if (f < n && !this.dry && this.played > 0) this.late++;',
      '    this.dry = f < n;',
      '    this.played += f;',
      '    if (++this.quanta % 4 === 0) {',
      '      const buffers = [];',
      '      for (const block of this.spent) for (const channel of block) buffers.push(channel.buffer);',
      '      this.port.postMessage([this.played, this.late, this.spent], buffers);',
      '      this.spent = [];',
      '    }',
      '    return true;',
      '  }',
      '});'].join(String.fromCharCode(10));
    var url = URL.createObjectURL(new Blob([source], {type: 'application/javascript'}));
    var lead = blockFrames + blockFrames / 2;
    var sent = 0;
    var spare = [];  // blocks the worklet has played and handed back, to fill again
    var pump = function(played) {
      while (sent - played < lead && sdl.audio === audio) {
        var block = spare.pop() || [new Float32Array(blockFrames), new Float32Array(blockFrames)];
        fill({'outputBuffer': {'numberOfChannels': 2, 'getChannelData': function(c) { return block[c]; }}});
        output.port.postMessage(block, [block[0].buffer, block[1].buffer]);
        sent += blockFrames;
        figures['blocks']++;
      }
    };
    var output = null;
    var fallBack = function(why) {
      console.warn('audio: no worklet output (' + why + '); playing through a ScriptProcessorNode');
      node.onaudioprocess = processor;
      node.connect(context.destination);
    };
    context.audioWorklet.addModule(url).then(function() {
      if (sdl.audio !== audio) return;
      try {
        output = new AudioWorkletNode(context, 'stillstep-output',
                                      {numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2]});
      } catch (e) {
        fallBack(e.message);
        return;
      }
      output.port.onmessage = function(e) {
        figures['played'] = e.data[0];
        figures['late'] = e.data[1];
        spare.push.apply(spare, e.data[2]);
        pump(e.data[0]);
      };
      output.connect(context.destination);
      figures['output'] = 'worklet';
    }, function(e) {
      fallBack(e && e.message ? e.message : String(e));
    });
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
