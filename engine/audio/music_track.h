// MusicTrack: a short looping step-sequenced track described as content,
// and MusicPlayer, which synthesises it live in the audio callback.
//
// A track has a tempo and up to eight channels. Each channel is one
// monophonic synthesiser voice (wave, envelope, optional filter, gain, pan)
// reading its own looping pattern of steps: a note name starts a note, "x"
// starts the channel's own "note", "-" holds the previous one, "." is a rest.
// A note's gate lasts `gate` steps. `pitchDrop` semitones falling away over
// `pitchTime` seconds make drums out of a sine (kick) or noise (snare).
// The optional drone is a held, filtered chord heard when time stands still.
//
// The player follows a time rate: the steps advance at tempo times the rate
// and the pitch falls with it (by the square root of the rate, so a quarter
// rate is an octave down); as the rate reaches zero the steps stop and the
// drone fades in. Rate changes are smoothed so nothing clicks.
//
// JSON (resources/Music/<name>.json):
//   { "bpm": 120, "stepsPerBeat": 4, "gain": 0.4,
//     "channels": [ { "name": "bass", "wave": "saw", "gain": 0.5, "pan": 0,
//                     "attack": 0.005, "decay": 0.1, "sustain": 0.5, "release": 0.05,
//                     "gate": 0.5, "filter": "lowpass", "cutoff": 900, "q": 1,
//                     "note": "C2", "pitchDrop": 0, "pitchTime": 0.05,
//                     "pattern": "C2 . C3 . G2 - - ." } ],
//     "drone": { "notes": ["C3", "G3"], "wave": "saw", "cutoff": 500, "gain": 0.3 } }
//
// Not here: effects (sound_desc.h), mixing (audio_mixer.h).
#pragma once

#include <array>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/synth.h"
#include "engine/core/error.h"

namespace engine {

struct MusicChannel {
  std::string name;
  Wave wave = Wave::Square;
  float gain = 0.5f, pan = 0.0f;
  EnvelopeShape envelope{0.005f, 0.1f, 0.5f, 0.05f};
  float gate = 0.5f;  // steps
  FilterType filter = FilterType::None;
  float cutoff = 0.0f, q = 0.707f;
  float pitchDrop = 0.0f, pitchTime = 0.05f;
  // Per step: a frequency in Hz (a note starts), 0 (rest) or -1 (hold).
  std::vector<float> steps;
};

struct MusicDrone {
  std::vector<float> notes;  // Hz, up to four
  Wave wave = Wave::Saw;
  float cutoff = 500.0f;
  float gain = 0.0f;  // 0: no drone
};

struct MusicTrack {
  static constexpr int kMaxChannels = 8;
  static constexpr int kMaxDroneNotes = 4;
  float bpm = 120.0f;
  int stepsPerBeat = 4;
  float gain = 0.5f;
  std::vector<MusicChannel> channels;
  MusicDrone drone;
  // Steps per second at full time rate.
  float StepsPerSecond() const { return bpm / 60.0f * static_cast<float>(stepsPerBeat); }
};

// Parses a track; false with `error` (path from `source`) naming the field and fault.
bool ParseMusicTrack(const nlohmann::json& json, const std::string& source, MusicTrack& out, Error* error);

// Plays one track live. No allocation after construction.
class MusicPlayer {
 public:
  // Starts `track` (not owned; outlives the playing) from its first step; null stops.
  void Start(const MusicTrack* track);
  const MusicTrack* Track() const { return track_; }
  // What the player follows, glided linearly across a block.
  struct Controls {
    float rate = 1.0f;      // time rate, 0..1
    float droneMix = 0.0f;  // 0: the tune, 1: the drone
    float gain = 1.0f;      // this player's fade
  };
  // Adds `frames` of stereo to `out` (interleaved), the controls moving
  // from `from` at the first frame to `to` at the last.
  void Render(float* out, int frames, const Controls& from, const Controls& to);
  // Steps advanced since Start (fractional).
  double StepPosition() const { return stepPos_; }

 private:
  struct Channel {
    Oscillator osc;
    Filter filter;
    Envelope env;
    float hz = 0.0f;
    float age = 0.0f;  // seconds since the note began
    float dropHz = 0.0f;  // the note's frequency with its pitch drop, renewed every few frames
    double gateEnd = 0.0;
  };
  const MusicTrack* track_ = nullptr;
  double stepPos_ = 0.0;
  long long lastStep_ = -1;
  std::array<Channel, MusicTrack::kMaxChannels> channels_{};
  std::array<Oscillator, MusicTrack::kMaxDroneNotes> drone_{};
  Filter droneFilter_;
};

}  // namespace engine
