/*
 * Checks a JSON sound description and renders it in full to a one-channel buffer of samples before
 * it is played. ParseSoundDesc reads the top level and hands each layer to ParseLayer, which also
 * fills in end values left at 0. RenderSound then sums all layers into one buffer. It divides by
 * frequencies, cutoffs and step times without testing them, so a description built by hand must
 * keep the limits the parser enforces.
 */
#include "engine/audio/sound_desc.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "engine/audio/desc_fields.h"

namespace engine {

namespace {

using desc_fields::Fail;
using desc_fields::Number;

// Refuses fields outside `known`, naming the first one.
bool OnlyKnown(const nlohmann::json& j, std::initializer_list<const char*> known, const std::string& source,
               const std::string& where, Error* error) {
  // nlohmann::json keeps object keys sorted, so the field named is the first in alphabetical
  // order, not in file order.
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool found = false;
    for (const char* k : known) found = found || it.key() == k;
    if (!found) return Fail(error, source, where, "unknown field '" + it.key() + "'");
  }
  return true;
}

// Optional fields that are absent keep what l already holds, so the caller passes a fresh layer
// each time.
bool ParseLayer(const nlohmann::json& j, const std::string& source, const std::string& where, SoundLayer& l,
                Error* error) {
  if (!j.is_object()) return Fail(error, source, where, "expected an object");
  if (!OnlyKnown(j, {"wave", "freq", "freqEnd", "steps", "stepTime", "delay", "duration", "attack", "decay",
                     "sustain", "release", "gain", "filter", "cutoff", "cutoffEnd", "q"},
                 source, where, error)) {
    return false;
  }
  auto wave = j.find("wave");
  if (wave == j.end() || !wave->is_string()) return Fail(error, source, where + ".wave", "expected a wave name");
  if (!WaveFromName(wave->get<std::string>(), l.wave)) {
    return Fail(error, source, where + ".wave",
                "unknown wave '" + wave->get<std::string>() + "' (sine, square, saw, triangle, noise)");
  }
  // Number accepts a missing field, so the required ones need their own test before it.
  if (!j.contains("freq")) return Fail(error, source, where + ".freq", "missing");
  if (!j.contains("duration")) return Fail(error, source, where + ".duration", "missing");
  // At 48 kHz this is 21600 Hz, a little under the true limit of half the sample rate.
  const float nyquist = 0.45f * static_cast<float>(kAudioRate);
  // The lower bound of 1 matters: RenderSound divides by freq to work out the glide.
  if (!Number(j, "freq", l.freq, 1.0f, nyquist, source, where, error) ||
      !Number(j, "freqEnd", l.freqEnd, 0.0f, nyquist, source, where, error) ||
      !Number(j, "stepTime", l.stepTime, 0.0f, 10.0f, source, where, error) ||
      !Number(j, "delay", l.delay, 0.0f, 10.0f, source, where, error) ||
      !Number(j, "duration", l.duration, 0.0f, 10.0f, source, where, error) ||
      !Number(j, "attack", l.envelope.attack, 0.0f, 10.0f, source, where, error) ||
      !Number(j, "decay", l.envelope.decay, 0.0f, 10.0f, source, where, error) ||
      !Number(j, "sustain", l.envelope.sustain, 0.0f, 1.0f, source, where, error) ||
      !Number(j, "release", l.envelope.release, 0.0f, 10.0f, source, where, error) ||
      !Number(j, "gain", l.gain, 0.0f, 4.0f, source, where, error) ||
      !Number(j, "cutoff", l.cutoff, 0.0f, nyquist, source, where, error) ||
      !Number(j, "cutoffEnd", l.cutoffEnd, 0.0f, nyquist, source, where, error) ||
      !Number(j, "q", l.q, 0.5f, 20.0f, source, where, error)) {
    return false;
  }
  // An end of 0 means no glide. Copying freq makes the ratio 1 and the pitch constant; left at 0,
  // the glide would drop to 0 Hz right after the first sample.
  if (l.freqEnd <= 0.0f) l.freqEnd = l.freq;
  if (auto f = j.find("filter"); f != j.end()) {
    if (!f->is_string() || !FilterFromName(f->get<std::string>(), l.filter)) {
      return Fail(error, source, where + ".filter", "expected none, lowpass, bandpass or highpass");
    }
    // RenderSound divides by the cutoff whenever a filter is on, so it must be above 0 by then.
    if (l.filter != FilterType::None && l.cutoff <= 0.0f) {
      return Fail(error, source, where + ".cutoff", "a filter needs a cutoff");
    }
  }
  // As with freqEnd, 0 means the cutoff stays put. This has to follow the reading of cutoff.
  if (l.cutoffEnd <= 0.0f) l.cutoffEnd = l.cutoff;
  if (auto s = j.find("steps"); s != j.end()) {
    if (!s->is_array() || s->size() > 64) return Fail(error, source, where + ".steps", "expected up to 64 numbers");
    for (const auto& v : *s) {
      if (!v.is_number() || std::abs(v.get<double>()) > 48.0) {
        return Fail(error, source, where + ".steps", "expected semitones between -48 and 48");
      }
      l.steps.push_back(v.get<float>());
    }
    // RenderSound divides the time by stepTime to choose a step, so 0 is allowed only when there
    // are no steps.
    if (!l.steps.empty() && l.stepTime <= 0.0f) {
      return Fail(error, source, where + ".stepTime", "steps need a stepTime above 0");
    }
  }
  return true;
}

}  // namespace

// On failure out is left untouched, since the result is built in d and moved only once every layer
// has passed. A "comment" field is accepted and ignored.
bool ParseSoundDesc(const nlohmann::json& json, const std::string& source, SoundDesc& out, Error* error) {
  SoundDesc d;
  if (!json.is_object()) return Fail(error, source, "", "expected an object");
  if (!OnlyKnown(json, {"gain", "loop", "layers", "comment"}, source, "", error)) return false;
  if (!Number(json, "gain", d.gain, 0.0f, 4.0f, source, "", error)) return false;
  if (auto loop = json.find("loop"); loop != json.end()) {
    if (!loop->is_boolean()) return Fail(error, source, "loop", "expected true or false");
    d.loop = loop->get<bool>();
  }
  auto layers = json.find("layers");
  if (layers == json.end() || !layers->is_array() || layers->empty() || layers->size() > 16) {
    return Fail(error, source, "layers", "expected 1 to 16 layers");
  }
  for (size_t i = 0; i < layers->size(); ++i) {
    SoundLayer l;
    if (!ParseLayer((*layers)[i], source, "layers[" + std::to_string(i) + "]", l, error)) return false;
    d.layers.push_back(std::move(l));
  }
  out = std::move(d);
  return true;
}

// The buffer is long enough for the layer that ends last, counting its delay, gate and release.
// With 0.25, 0.5 and 0.25 seconds at 48 kHz, a loop gets 48000 samples and a one-shot 48001.
SoundBuffer RenderSound(const SoundDesc& desc) {
  const float rate = static_cast<float>(kAudioRate);
  float seconds = 0.0f;
  for (const SoundLayer& l : desc.layers) seconds = std::max(seconds, l.delay + l.duration + l.envelope.release);
  SoundBuffer out;
  out.loop = desc.loop;
  // A loop is exactly its length, so a whole number of cycles wraps cleanly.
  const size_t length = desc.loop ? static_cast<size_t>(std::lround(seconds * rate))
                                  : static_cast<size_t>(std::ceil(seconds * rate)) + 1;
  // Holds at least one sample even when every time is 0. It starts silent because the layers add
  // to it.
  out.samples.assign(std::max<size_t>(length, 1), 0.0f);
  uint32_t seed = 12345u;
  for (const SoundLayer& l : desc.layers) {
    Oscillator osc;
    // The seed starts from a constant, so a description renders the same way every time, and moves
    // on per layer so that noise layers differ.
    osc.SeedNoise(seed += 7919u);
    Filter filter;
    Envelope env;
    const size_t begin = static_cast<size_t>(l.delay * rate);
    const size_t gateEnd = begin + static_cast<size_t>(l.duration * rate);
    // With no duration u stays at 0, which keeps the start values and avoids dividing by zero.
    const float glide = l.duration > 0.0f ? 1.0f / l.duration : 0.0f;
    env.On();
    for (size_t i = begin; i < out.samples.size(); ++i) {
      // A layer of zero duration is released on its very first sample.
      if (i == gateEnd) env.Off();
      const float t = static_cast<float>(i - begin) / rate;
      const float u = std::min(t * glide, 1.0f);  // 0..1 across the gate
      // The glide is even in musical intervals, not in Hz: from 200 to 800 it passes 400 halfway.
      float hz = l.freq * std::pow(l.freqEnd / l.freq, u);
      if (!l.steps.empty()) {
        // The last step is held once the list runs out. For steps 0, 7, 12 of 0.1 seconds each,
        // 0.15 seconds picks 7 and 0.9 seconds still picks 12, which doubles the frequency.
        const size_t k = std::min(static_cast<size_t>(t / l.stepTime), l.steps.size() - 1);
        hz *= std::exp2(l.steps[k] / 12.0f);
      }
      // Recomputed every 32 samples as the cutoff glides slowly. Counting from begin makes the
      // first sample of the layer set the filter before it is used.
      if (l.filter != FilterType::None && (i - begin) % 32 == 0) {
        filter.Set(l.filter, l.cutoff * std::pow(l.cutoffEnd / l.cutoff, u), l.q);
      }
      const float level = env.Next(l.envelope);
      // Once released and faded out, the layer has nothing more to add. Stopping leaves the rest
      // of the buffer to the other layers.
      if (i >= gateEnd && env.Idle()) break;
      out.samples[i] += desc.gain * l.gain * level * filter.Process(osc.Next(l.wave, hz));
    }
  }
  // Loops are left alone, because a fade would be heard as a dip at each wrap.
  if (!out.loop) {
    // A short fade at the very end, so a cut-off tail cannot click.
    const size_t fade = std::min<size_t>(96, out.samples.size());
    // Counts back from the end: the last sample becomes 0 and the one 95 places before it keeps
    // 95/96. Buffers under 96 samples fade over their whole length, so the index cannot go below
    // 0.
    for (size_t i = 0; i < fade; ++i) {
      out.samples[out.samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    }
  }
  return out;
}

}  // namespace engine
