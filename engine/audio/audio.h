// Audio: the engine's sound service: a mixer with its output, and the
// sounds and music tracks loaded from content.
//
// Sounds are "Sound/<name>" and tracks "Music/<name>" JSON resources
// (sound_desc.h, music_track.h), loaded through the engine's Resources and
// rendered on first use (or Preload); a broken or missing file is logged
// once, with the file, field and fault, and then plays nothing.
//
// The output is one of:
//   - a device (window mode): SDL2 audio, pulled by its callback. It opens
//     on a helper thread (audio_device.h) while the game starts; requests
//     wait in the mixer's queue meanwhile and sound once it is open. If no
//     device opens, one log line says so and everything goes on silently.
//   - offline (headless, with a capture file, or with no device): at the
//     end of every frame exactly the frame's share of the mix (its time at
//     48 kHz, in blocks of at most 1024 frames) is rendered on the frame's
//     thread, appended to the capture WAV and to the in-memory recording if
//     one is on — but only while something hears it: a capture file, a
//     recording, or AudioSettings::mix. Otherwise nothing is mixed: sounds
//     asked for are dropped (their ids still unique), the music, its rate and
//     the switches are kept, and a recording that starts hears the music from
//     the beginning of its track and the sounds played from then on.
// The game clock of the service is the sum of the frames' times. A sound
// asked for during a frame starts at the first sample of that frame's block,
// or later when given a start time on that clock.
//
// Main thread only (the mixer's callback side excepted).
//
// Not here: what the game plays when (the game), mixing itself (audio_mixer.h).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/wav_writer.h"

namespace engine {

class Resources;

// Zero values are the defaults.
struct AudioSettings {
  bool device = false;        // open a sound device (window mode)
  std::string capturePath;    // render offline into this WAV (no device then)
  bool mix = false;           // offline: mix every frame even when nothing records it
                              // (tests that read the mixer's figures or record part way)
};

// How to play one sound.
struct PlayParams {
  float gain = 1.0f;
  float pan = 0.0f;     // -1 left .. 1 right
  float pitch = 1.0f;   // playback speed
  double at = -1.0;     // start time on the service's game clock; < 0: now
};

// The resource path of sound `name` ("Sound/<name>") and of music track `name` ("Music/<name>").
std::string SoundPath(std::string_view name);
std::string MusicPath(std::string_view name);

class Audio {
 public:
  // `resources` (not owned) must outlive the service.
  explicit Audio(Resources& resources);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // Chooses the output. False (with `error`) only when the capture file
  // cannot be written; a missing device is logged (once the opening has
  // failed) and is not an error. A device's requests queue from here on.
  bool Open(const AudioSettings& settings, std::string* error);
  // Starts opening the device Open asked for (natively on a helper thread).
  // SDL's video subsystem, if the program uses it, must be up by then and
  // stay until the service is gone. Without this call the first EndFrame
  // (or SettleDevice) starts it.
  void StartDevice();
  // Ends a frame of `dt` seconds: advances the clock; offline, renders it
  // when something hears it; takes note of a device that has opened or
  // failed; renders one sound queued by PreloadLater.
  void EndFrame(float dt);
  // Waits until a device being opened is open or has failed (tests).
  void SettleDevice() { Settle(true); }

  // Starts a sound; returns its voice id (0: nothing plays: unknown sound,
  // broken file, or effects switched off).
  uint32_t Play(std::string_view name, const PlayParams& params = {});
  void SetVoiceGain(uint32_t voice, float gain) {
    if (!Silent()) mixer_.SetVoiceGain(voice, gain);
  }
  void SetVoicePitch(uint32_t voice, float pitch) {
    if (!Silent()) mixer_.SetVoicePitch(voice, pitch);
  }
  void Stop(uint32_t voice) {
    if (!Silent()) mixer_.Stop(voice);
  }
  // Loads and renders a sound now, so its first play costs nothing. False if it is broken.
  bool Preload(std::string_view name);
  // The same at the end of a later frame, one sound a frame, while a device
  // or a listener could hear it: a start that preloads many sounds does
  // not wait for all of them, and a silent one renders none it never plays.
  void PreloadLater(std::string_view name);
  // Crossfades to a track ("" fades the music out). False if it is broken.
  bool PlayMusic(std::string_view name);
  const std::string& MusicName() const { return musicName_; }
  // The world's time rate for the music (1 normal, below 1 slowed, 0 stopped).
  void SetMusicRate(float rate);

  // Switches and ducking (an advertisement on screen); both buses glide.
  void SetEffectsOn(bool on);
  void SetMusicOn(bool on);
  void SetDucked(bool ducked);
  bool EffectsOn() const { return effectsOn_; }
  bool MusicOn() const { return musicOn_; }
  bool Ducked() const { return ducked_; }

  // The game clock (seconds, the frames ended so far).
  double Now() const { return clock_; }
  bool HasDevice() const { return device_.IsOpen(); }
  // No device (none asked for, or it failed): the mix is rendered here, if at all.
  bool Offline() const { return output_ == Output::Offline; }
  // Offline and nothing hears it: nothing is mixed.
  bool Silent() const { return Offline() && !capture_.IsOpen() && !mixAlways_ && !recording_; }
  AudioMixer& Mixer() { return mixer_; }

  // Offline: keeps every rendered frame in memory from now on (tests); the
  // mix runs from here if nothing else heard it.
  void StartRecording();
  // Interleaved stereo recorded since StartRecording; recording stops.
  std::vector<float> TakeRecording();
  // Frames rendered offline so far (the mixer's stream: silent frames are not in it).
  int64_t RenderedFrames() const { return rendered_; }
  // While recording: each sound's first sample, by name and stream frame,
  // since StartRecording (or the last TakeOnsets).
  struct Onset {
    std::string name;
    int64_t frame = 0;
  };
  std::vector<Onset> TakeOnsets();
  // The log line of the latency figures (device mode), or empty.
  std::string LatencySummary() const;

 private:
  const SoundBuffer* Sound(std::string_view name);
  const MusicTrack* Track(std::string_view name);
  void UpdateBuses();
  void Settle(bool wait);
  // Offline, when something starts to hear: the kept state to the mixer.
  void Wake();

  enum class Output { Offline, Opening, Device };

  Resources& resources_;
  AudioMixer mixer_;
  AudioDevice device_;
  WavWriter capture_;
  Output output_ = Output::Offline;
  bool deviceStarted_ = false;  // StartDevice has run
  bool mixAlways_ = false;
  double clock_ = 0.0;
  int64_t accounted_ = 0;  // offline: frames of the clock rendered or passed in silence
  int64_t rendered_ = 0;
  std::vector<std::string> preloads_;  // PreloadLater's queue, oldest first
  std::vector<float> block_;
  bool recording_ = false;
  std::vector<float> recorded_;
  uint64_t onsetsRead_ = 0;
  std::map<uint32_t, std::string> voiceNames_;  // while recording
  // Null entries remember files already found broken.
  std::map<std::string, std::unique_ptr<SoundBuffer>, std::less<>> sounds_;
  std::map<std::string, std::unique_ptr<MusicTrack>, std::less<>> tracks_;
  std::string musicName_;
  float musicRate_ = 1.0f;  // the last rate asked for
  bool effectsOn_ = true, musicOn_ = true, ducked_ = false;
};

}  // namespace engine
