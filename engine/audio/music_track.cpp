/*
 * Turns a JSON track description into frequencies and settings, then synthesises it a block at a
 * time. ParseMusicTrack checks everything up front and converts the pattern text to numbers in Hz,
 * so playing handles no strings and no faults. MusicPlayer::Start resets the player onto a track
 * that it only points to. Render then moves a fractional step position forward frame by frame,
 * starts notes when its whole part changes, and adds the tune and the drone to the caller's
 * buffer. The step position and channel states carry over between Render calls, so consecutive
 * blocks join up.
 */
#include "engine/audio/music_track.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/audio/desc_fields.h"

namespace engine {

namespace {

using desc_fields::Fail;
using desc_fields::Number;

// The type test comes first because get<std::string> throws on any other JSON type.
bool Note(const nlohmann::json& j, const std::string& source, const std::string& where, float& hz, Error* error) {
  if (!j.is_string() || !NoteFrequency(j.get<std::string>(), hz)) {
    return Fail(error, source, where, "expected a note name such as \"C4\" or \"F#2\"");
  }
  return true;
}

bool ParseChannel(const nlohmann::json& j, const std::string& source, const std::string& where, MusicChannel& c,
                  Error* error) {
  if (!j.is_object()) return Fail(error, source, where, "expected an object");
  // Every accepted field must be listed here as well as read below; one that is only read would be
  // refused as unknown.
  static const char* const kKnown[] = {"name", "wave", "gain", "pan", "attack", "decay", "sustain", "release",
                                       "gate", "filter", "cutoff", "q", "note", "pitchDrop", "pitchTime", "pattern"};
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (std::find_if(std::begin(kKnown), std::end(kKnown), [&](const char* k) { return it.key() == k; }) ==
        std::end(kKnown)) {
      return Fail(error, source, where, "unknown field '" + it.key() + "'");
    }
  }
  if (auto n = j.find("name"); n != j.end() && n->is_string()) c.name = n->get<std::string>();
  if (auto w = j.find("wave"); w != j.end()) {
    if (!w->is_string() || !WaveFromName(w->get<std::string>(), c.wave)) {
      return Fail(error, source, where + ".wave", "expected sine, square, saw, triangle or noise");
    }
  }
  // Absent fields keep the defaults already in c. The chain stops at the first fault, so that is
  // the one reported.
  if (!Number(j, "gain", c.gain, 0.0f, 4.0f, source, where, error) ||
      !Number(j, "pan", c.pan, -1.0f, 1.0f, source, where, error) ||
      !Number(j, "attack", c.envelope.attack, 0.0f, 10.0f, source, where, error) ||
      !Number(j, "decay", c.envelope.decay, 0.0f, 10.0f, source, where, error) ||
      !Number(j, "sustain", c.envelope.sustain, 0.0f, 1.0f, source, where, error) ||
      !Number(j, "release", c.envelope.release, 0.0f, 10.0f, source, where, error) ||
      !Number(j, "gate", c.gate, 0.01f, 64.0f, source, where, error) ||
      !Number(j, "cutoff", c.cutoff, 0.0f, 20000.0f, source, where, error) ||
      !Number(j, "q", c.q, 0.5f, 20.0f, source, where, error) ||
      !Number(j, "pitchDrop", c.pitchDrop, -48.0f, 48.0f, source, where, error) ||
      !Number(j, "pitchTime", c.pitchTime, 0.001f, 10.0f, source, where, error)) {
    return false;
  }
  if (auto f = j.find("filter"); f != j.end()) {
    if (!f->is_string() || !FilterFromName(f->get<std::string>(), c.filter)) {
      return Fail(error, source, where + ".filter", "expected none, lowpass, bandpass or highpass");
    }
    // This needs cutoff to be read already. The default cutoff is 0, so naming a filter without
    // giving a cutoff is refused here.
    if (c.filter != FilterType::None && c.cutoff <= 0.0f) return Fail(error, source, where + ".cutoff", "a filter needs a cutoff");
  }
  // Stays 0 when the channel has no "note", which is how an "x" in the pattern is found to have
  // nothing to play.
  float own = 0.0f;
  if (auto n = j.find("note"); n != j.end() && !Note(*n, source, where + ".note", own, error)) return false;
  auto p = j.find("pattern");
  if (p == j.end() || !p->is_string()) return Fail(error, source, where + ".pattern", "expected a string of steps");
  // Extraction splits on any run of whitespace, so patterns can be spaced out freely. With a note
  // of C2, "x . G2 -" becomes the Hz of C2, 0, the Hz of G2, -1.
  std::istringstream tokens(p->get<std::string>());
  std::string token;
  while (tokens >> token) {
    // Counted from 1 for the reader: with two steps stored, a fault in the next token is reported
    // at step 3.
    const std::string at = where + ".pattern step " + std::to_string(c.steps.size() + 1);
    if (token == ".") {
      c.steps.push_back(0.0f);
    } else if (token == "-") {
      c.steps.push_back(-1.0f);
    } else if (token == "x") {
      if (own <= 0.0f) return Fail(error, source, at, "\"x\" needs the channel's \"note\"");
      c.steps.push_back(own);
    } else {
      float hz = 0.0f;
      if (!NoteFrequency(token, hz)) return Fail(error, source, at, "'" + token + "' is not a note, x, - or .");
      c.steps.push_back(hz);
    }
  }
  // An empty pattern must not get through, because Render takes the step number modulo the
  // pattern's length.
  if (c.steps.empty() || c.steps.size() > 256) return Fail(error, source, where + ".pattern", "expected 1 to 256 steps");
  return true;
}

}  // namespace

// Builds the track in a local and moves it to out only at the end, so a failed parse leaves the
// caller's track as it was.
bool ParseMusicTrack(const nlohmann::json& json, const std::string& source, MusicTrack& out, Error* error) {
  MusicTrack t;
  if (!json.is_object()) return Fail(error, source, "", "expected an object");
  for (auto it = json.begin(); it != json.end(); ++it) {
    const std::string& k = it.key();
    if (k != "bpm" && k != "stepsPerBeat" && k != "gain" && k != "channels" && k != "drone" && k != "comment") {
      return Fail(error, source, "", "unknown field '" + k + "'");
    }
  }
  float spb = 4.0f;
  if (!Number(json, "bpm", t.bpm, 20.0f, 400.0f, source, "", error) ||
      !Number(json, "stepsPerBeat", spb, 1.0f, 8.0f, source, "", error) ||
      !Number(json, "gain", t.gain, 0.0f, 2.0f, source, "", error)) {
    return false;
  }
  // A fraction is cut off, so 2.5 gives 2. The lower bound of 1 keeps the result from reaching 0,
  // which would stop the steps.
  t.stepsPerBeat = static_cast<int>(spb);
  auto channels = json.find("channels");
  // The upper limit protects MusicPlayer, whose fixed channel array Render indexes by the track's
  // channel count.
  if (channels == json.end() || !channels->is_array() || channels->empty() ||
      channels->size() > MusicTrack::kMaxChannels) {
    return Fail(error, source, "channels", "expected 1 to 8 channels");
  }
  for (size_t i = 0; i < channels->size(); ++i) {
    MusicChannel c;
    if (!ParseChannel((*channels)[i], source, "channels[" + std::to_string(i) + "]", c, error)) return false;
    t.channels.push_back(std::move(c));
  }
  if (auto d = json.find("drone"); d != json.end()) {
    if (!d->is_object()) return Fail(error, source, "drone", "expected an object");
    auto notes = d->find("notes");
    // The same kind of limit as for channels: Render uses one oscillator of a fixed array per
    // note.
    if (notes == d->end() || !notes->is_array() || notes->empty() || notes->size() > MusicTrack::kMaxDroneNotes) {
      return Fail(error, source, "drone.notes", "expected 1 to 4 note names");
    }
    for (size_t i = 0; i < notes->size(); ++i) {
      float hz = 0.0f;
      if (!Note((*notes)[i], source, "drone.notes[" + std::to_string(i) + "]", hz, error)) return false;
      t.drone.notes.push_back(hz);
    }
    if (auto w = d->find("wave"); w != d->end()) {
      if (!w->is_string() || !WaveFromName(w->get<std::string>(), t.drone.wave)) {
        return Fail(error, source, "drone.wave", "expected sine, square, saw, triangle or noise");
      }
    }
    // A track without a drone object keeps gain 0. Once the object is present the default is 0.3,
    // set before Number so that a given gain replaces it.
    t.drone.gain = 0.3f;
    if (!Number(*d, "cutoff", t.drone.cutoff, 20.0f, 20000.0f, source, "drone", error) ||
        !Number(*d, "gain", t.drone.gain, 0.0f, 2.0f, source, "drone", error)) {
      return false;
    }
  }
  out = std::move(t);
  return true;
}

// With null only the track and position change; Render then returns at once. The track is read in
// every later Render, so it must stay alive and unchanged meanwhile.
void MusicPlayer::Start(const MusicTrack* track) {
  track_ = track;
  stepPos_ = 0.0;
  // No real step is -1, so the first frame rendered counts as a new step and step 0 gets its
  // notes.
  lastStep_ = -1;
  if (!track) return;
  for (size_t i = 0; i < channels_.size(); ++i) {
    Channel& c = channels_[i];
    c = Channel{};
    // Each index gives a different seed, so noise channels do not all run the same sequence.
    c.osc.SeedNoise(static_cast<uint32_t>(0x9E3779B9u * (i + 1)));
    if (i < track->channels.size()) {
      const MusicChannel& d = track->channels[i];
      // Channel filters are set only here, since their cutoff and q stay fixed for the whole
      // track.
      c.filter.Set(d.filter, d.cutoff, d.q);
    }
  }
  for (Oscillator& o : drone_) o.Reset();
  droneFilter_.Reset();
  droneFilter_.Set(FilterType::LowPass, track->drone.cutoff, 1.2f);
}

void MusicPlayer::Render(float* out, int frames, const Controls& from, const Controls& to) {
  // A player silent at both ends of the block does not advance: its steps stay where they are
  // until it has gain again.
  if (!track_ || (from.gain <= 0.0f && to.gain <= 0.0f) || frames <= 0) return;
  const MusicTrack& t = *track_;
  const float sr = static_cast<float>(kAudioRate);
  const size_t nch = t.channels.size();
  // Makes u run from 0 at the first frame to exactly the last one at 1. A block of one frame has
  // no span to divide by and uses `from` alone.
  const float inv = frames > 1 ? 1.0f / static_cast<float>(frames - 1) : 0.0f;
  const bool gliding = from.rate != to.rate || from.droneMix != to.droneMix || from.gain != to.gain;
  double stepAdvance = 0.0;
  float pitch = 1.0f, seqGain = 0.0f, droneGain = 0.0f;
  for (int f = 0; f < frames; ++f) {
    if (f == 0 || gliding) {
      // Every control moves a little each frame: a change never steps.
      const float u = static_cast<float>(f) * inv;
      // Never below zero, so the step position cannot run backwards and the pattern index stays
      // valid.
      const float rate = std::max(from.rate + (to.rate - from.rate) * u, 0.0f);
      const float drone = from.droneMix + (to.droneMix - from.droneMix) * u;
      const float gain = from.gain + (to.gain - from.gain) * u;
      // At 120 bpm with 4 steps per beat there are 8 steps a second, so at full rate and 48 kHz
      // one step lasts 6000 frames.
      stepAdvance = static_cast<double>(t.StepsPerSecond() * rate) / kAudioRate;
      // A quarter of the time rate is an octave down; the floor keeps notes audible as time stops.
      pitch = std::sqrt(std::clamp(rate, 1.0f / 16.0f, 1.0f));
      // The tune and the drone share the fade: at a drone mix of 0.25 the tune keeps three
      // quarters of its level and the drone has a quarter of its own.
      seqGain = gain * t.gain * (1.0f - drone);
      droneGain = gain * t.drone.gain * drone;
    }
    const long long step = static_cast<long long>(stepPos_);
    if (step != lastStep_) {
      lastStep_ = step;
      for (size_t i = 0; i < nch; ++i) {
        const MusicChannel& d = t.channels[i];
        Channel& c = channels_[i];
        // Each pattern wraps at its own length, so channels may drift against each other: at step
        // 17 a 16-step pattern reads index 1 and a 3-step one index 2.
        const float v = d.steps[static_cast<size_t>(step % static_cast<long long>(d.steps.size()))];
        if (v > 0.0f) {
          c.hz = v;
          c.age = 0.0f;
          // Measured in steps, not seconds, so notes stretch as time slows. A note on step 4 with
          // gate 0.5 ends at 4.5.
          c.gateEnd = static_cast<double>(step) + d.gate;
          c.env.On();
        } else if (v == 0.0f) {
          c.env.Off();
        } else {
          c.gateEnd = static_cast<double>(step) + 1.0;  // held through this step
        }
      }
    }
    float l = 0.0f, r = 0.0f;
    // Steps are still taken above while the tune is inaudible, but envelopes and note ages stand
    // still until it is heard.
    if (seqGain > 0.0f) {
      for (size_t i = 0; i < nch; ++i) {
        Channel& c = channels_[i];
        if (c.env.Idle()) continue;
        const MusicChannel& d = t.channels[i];
        if (stepPos_ >= c.gateEnd) c.env.Off();
        float hz = c.hz * pitch;
        if (d.pitchDrop != 0.0f) {
          // The drop changes slowly against the sample rate: renewed every 16 frames.
          if ((f & 15) == 0 || c.age == 0.0f) c.dropHz = std::exp2(d.pitchDrop * std::exp(-c.age / d.pitchTime) / 12.0f);
          // dropHz is a ratio to the note, not a frequency. A pitchDrop of 24 starts at 4 times
          // the note and falls towards 1.
          hz *= c.dropHz;
        }
        // Age counts real seconds whatever the time rate. It is raised after the age test above,
        // so a new note gets its own ratio on its first frame.
        c.age += 1.0f / sr;
        const float s = c.filter.Process(c.osc.Next(d.wave, hz)) * c.env.Next(d.envelope) * d.gain;
        // Linear pan: the centre sends half to each side, and the two sides always add up to s.
        l += s * (0.5f - 0.5f * d.pan);
        r += s * (0.5f + 0.5f * d.pan);
      }
      l *= seqGain;
      r *= seqGain;
    }
    if (droneGain > 0.0f) {
      float s = 0.0f;
      // The notes are not scaled by pitch, so the chord holds its tuning while the tune sinks.
      for (size_t i = 0; i < t.drone.notes.size(); ++i) s += drone_[i].Next(t.drone.wave, t.drone.notes[i]);
      s = droneFilter_.Process(s) * droneGain;
      l += s;
      r += s;
    }
    // Adds rather than overwrites, so the caller must clear the buffer first and several players
    // can share it.
    out[2 * f] += l;
    out[2 * f + 1] += r;
    stepPos_ += stepAdvance;
  }
}

}  // namespace engine
