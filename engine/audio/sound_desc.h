// SoundDesc: one sound effect described as content, and its rendering.
//
// A sound is a sum of layers. Each layer is one oscillator (wave) whose
// pitch glides from `freq` to `freqEnd` over its `duration` and may step
// through semitone offsets (`steps`, each `stepTime` long: an arpeggio),
// shaped by an ADSR envelope (the gate opens at `delay` and closes after
// `duration`), then through an optional filter whose cutoff glides too.
// Rendering happens once, on the frame's thread, into a mono sample buffer
// the mixer plays; a looping sound is played end to start with no gap.
//
// JSON (resources/Sound/<name>.json):
//   { "gain": 0.5, "loop": false,
//     "layers": [ { "wave": "square", "freq": 880, "freqEnd": 880,
//                   "steps": [0, 7], "stepTime": 0.06, "delay": 0,
//                   "duration": 0.1, "attack": 0.002, "decay": 0.05,
//                   "sustain": 0.6, "release": 0.08, "gain": 1,
//                   "filter": "lowpass", "cutoff": 4000, "cutoffEnd": 4000, "q": 0.7 } ] }
// Every field but "wave", "freq" and "duration" is optional. Unknown fields
// are refused, so a misspelt name is reported instead of ignored.
//
// Not here: playing (audio_mixer.h), music (music_track.h).
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/synth.h"
#include "engine/core/error.h"

namespace engine {

struct SoundLayer {
  Wave wave = Wave::Sine;
  float freq = 0.0f, freqEnd = 0.0f;  // Hz; freqEnd 0: same as freq
  std::vector<float> steps;            // semitones, one per stepTime
  float stepTime = 0.0f;               // seconds
  float delay = 0.0f, duration = 0.0f; // seconds
  EnvelopeShape envelope;
  float gain = 1.0f;
  FilterType filter = FilterType::None;
  float cutoff = 0.0f, cutoffEnd = 0.0f, q = 0.707f;
};

struct SoundDesc {
  float gain = 1.0f;
  bool loop = false;
  std::vector<SoundLayer> layers;
};

// The rendered samples of a sound, mono at kAudioRate. Immutable once made.
struct SoundBuffer {
  std::vector<float> samples;
  bool loop = false;
  // Seconds of sound.
  float Seconds() const { return static_cast<float>(samples.size()) / static_cast<float>(kAudioRate); }
};

// Parses a description; false with `error` (path from `source`) naming the field and fault.
bool ParseSoundDesc(const nlohmann::json& json, const std::string& source, SoundDesc& out, Error* error);
// Renders a description (allocates; call off the audio thread).
SoundBuffer RenderSound(const SoundDesc& desc);

}  // namespace engine
