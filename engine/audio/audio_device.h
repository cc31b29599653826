// AudioDevice: an SDL2 audio output that pulls from an AudioMixer.
//
// Opens the default output at 48 kHz, stereo float, in blocks of 256
// frames (SDL converts if the hardware wants otherwise) and starts it. The
// callback only calls AudioMixer::Render. RAII: closing stops the callback
// before the device and the audio subsystem are released.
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

#include <cstdint>
#include <string>

namespace engine {

class AudioMixer;

class AudioDevice {
 public:
  static constexpr int kBlockFrames = 256;
  static constexpr int kPageBlockFrames = 2048;  // in a browser page

  AudioDevice() = default;
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Opens and starts the device on `mixer` (which must outlive it). False
  // with `error` set (no driver, no device).
  bool Open(AudioMixer& mixer, std::string* error);
  void Close();
  bool IsOpen() const { return device_ != 0; }
  // Frames per callback the device settled on, and its driver's name.
  int BlockFrames() const { return blockFrames_; }
  const std::string& Driver() const { return driver_; }

 private:
  uint32_t device_ = 0;  // SDL_AudioDeviceID
  bool subsystem_ = false;
  int blockFrames_ = 0;
  std::string driver_;
};

}  // namespace engine
