// Audio: the engine's sound service: a mixer with its output, and the
// sounds and music tracks loaded from content.
//
// Sounds are "Sound/<name>" and tracks "Music/<name>" JSON resources
// (sound_desc.h, music_track.h), loaded through the engine's Resources and
// rendered on first use (or Preload); a broken or missing file is logged
// once, with the file, field and fault, and then plays nothing.
//
// The output is one of:
//   - a device (window mode): SDL2 audio, pulled by its callback. If no
//     device opens, one log line says so and everything goes on silently.
//   - offline (headless, or with a capture file): at the end of every frame
//     exactly the frame's share of the mix (its time at 48 kHz, in blocks of
//     at most 1024 frames) is rendered on the frame's thread, appended to the
//     capture WAV and to the in-memory recording if one is on, else dropped.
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
};

// How to play one sound.
struct PlayParams {
  float gain = 1.0f;
  float pan = 0.0f;     // -1 left .. 1 right
  float pitch = 1.0f;   // playback speed
  double at = -1.0;     // start time on the service's game clock; < 0: now
};

class Audio {
 public:
  // `resources` (not owned) must outlive the service.
  explicit Audio(Resources& resources);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // Chooses the output. False (with `error`) only when the capture file
  // cannot be written; a missing device is logged and is not an error.
  bool Open(const AudioSettings& settings, std::string* error);
  // Ends a frame of `dt` seconds: advances the clock; offline, renders it.
  void EndFrame(float dt);

  // Starts a sound; returns its voice id (0: nothing plays: unknown sound,
  // broken file, or effects switched off).
  uint32_t Play(std::string_view name, const PlayParams& params = {});
  void SetVoiceGain(uint32_t voice, float gain) { mixer_.SetVoiceGain(voice, gain); }
  void SetVoicePitch(uint32_t voice, float pitch) { mixer_.SetVoicePitch(voice, pitch); }
  void Stop(uint32_t voice) { mixer_.Stop(voice); }
  // Loads and renders a sound now, so its first play costs nothing. False if it is broken.
  bool Preload(std::string_view name);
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
  bool Offline() const { return offline_; }
  AudioMixer& Mixer() { return mixer_; }

  // Offline: keeps every rendered frame in memory from now on (tests).
  void StartRecording();
  // Interleaved stereo recorded since StartRecording; recording stops.
  std::vector<float> TakeRecording();
  // Frames rendered offline so far.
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

  Resources& resources_;
  AudioMixer mixer_;
  AudioDevice device_;
  WavWriter capture_;
  bool offline_ = true;
  double clock_ = 0.0;
  int64_t rendered_ = 0;
  std::vector<float> block_;
  bool recording_ = false;
  std::vector<float> recorded_;
  uint64_t onsetsRead_ = 0;
  std::map<uint32_t, std::string> voiceNames_;  // while recording
  // Null entries remember files already found broken.
  std::map<std::string, std::unique_ptr<SoundBuffer>, std::less<>> sounds_;
  std::map<std::string, std::unique_ptr<MusicTrack>, std::less<>> tracks_;
  std::string musicName_;
  float musicRate_ = 1.0f;  // last sent to the mixer
  bool effectsOn_ = true, musicOn_ = true, ducked_ = false;
};

}  // namespace engine
