// AudioDevice: an SDL2 audio output that pulls from an AudioMixer.
//
// Opens the default output at 48 kHz, stereo float, in blocks of 256
// frames (SDL converts if the hardware wants otherwise) and starts it. The
// callback only calls AudioMixer::Render. Natively the opening runs on a
// helper thread, as a driver takes from a few to over a hundred
// milliseconds: the game starts meanwhile and the mixer's requests wait in
// its queue until the callback takes them. RAII: closing waits for an
// opening still under way and stops the callback before the device goes.
//
// SDL's audio subsystem, once started, stays until the process ends (or
// another driver is asked for through SDL_AUDIODRIVER): quitting it waits
// for its driver's device-watching thread (ALSA's sleeps in 100 ms steps),
// and a process that ends has no need to. Nothing of it runs at exit but that
// thread's sleep.
//
// In a browser page the output is SDL's Web Audio device on an AudioContext
// made here (48 kHz where the browser allows it), in blocks of 2048 frames,
// as the callback runs on the page's thread between frames. The context
// starts or resumes at the player's first tap, click or key (browsers start
// none before), is suspended while the tab is hidden and resumed when it
// shows again. Where the page may run an AudioWorklet, SDL's blocks go
// through a short queue on the audio thread rather than SDL's
// ScriptProcessorNode, which loses a block the page fills late. A page
// without Web Audio opens no device (an error, not a failure of the game).
// Its figures are in the page's Module.audioOutput.
//
// Not here: mixing, what is played, offline rendering (audio.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace engine {

class AudioMixer;

class AudioDevice {
 public:
  static constexpr int kBlockFrames = 256;
  static constexpr int kPageBlockFrames = 2048;  // in a browser page

  enum class State { Closed, Opening, Open, Failed };

  AudioDevice() = default;
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Starts opening and starting the device on `mixer` (which must outlive
  // it): on a helper thread natively, at once in a browser page. SDL's video
  // subsystem, if used at all, must be started before and quit after
  // (SDL's start-up and shut-down are not thread-safe).
  void BeginOpen(AudioMixer& mixer);
  // Where the opening stands; with `wait`, once it has ended. `error` gets
  // the driver's message when it failed.
  State Settle(bool wait, std::string* error = nullptr);
  void Close();
  bool IsOpen() const { return state_.load(std::memory_order_acquire) == State::Open; }
  // Frames per callback the device settled on, and its driver's name (once open).
  int BlockFrames() const { return IsOpen() ? blockFrames_ : 0; }
  std::string Driver() const { return IsOpen() ? driver_ : std::string(); }

 private:
  void OpenNow(AudioMixer& mixer);  // on the helper thread; ends by publishing state_

  std::thread opener_;
  std::atomic<State> state_{State::Closed};
  // Written by OpenNow before it publishes state_, read only after.
  uint32_t device_ = 0;  // SDL_AudioDeviceID
  int blockFrames_ = 0;
  std::string driver_, error_;
};

}  // namespace engine
