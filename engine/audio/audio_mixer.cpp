/*
 * Mixes voices and music into limited stereo blocks. The request methods only push commands into a
 * queue; Render empties it, applies each command, then produces the samples, so voices, players
 * and smoothers are touched on the rendering side alone. RenderBlock adds the voices into one
 * buffer and the music into another, scales each by its bus gain and runs the sum through a
 * limiter. Clear and Settle also pop the queue and change that state directly, so they must not
 * run while a device callback is pulling.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {

namespace {

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

AudioMixer::AudioMixer() {
  // Rate and bus gains start at 1 by a jump, so the first block does not fade in.
  rate_.SetTime(0.08f);
  rate_.Jump(1.0f);
  drone_.SetTime(0.25f);
  fxGain_.SetTime(0.01f);
  fxGain_.Jump(1.0f);
  musicGain_.SetTime(0.05f);
  musicGain_.Jump(1.0f);
  for (Smoother& s : musicFade_) s.SetTime(0.08f);
  // From a reduction back to unity in about a quarter of a second.
  limiterRelease_ = 1.0f - std::exp(-1.0f / (0.08f * static_cast<float>(kAudioRate)));
}

void AudioMixer::Push(const Command& c) {
  // A full queue loses the command: it is counted in dropped_ and not tried again.
  if (!queue_.Push(c)) dropped_.fetch_add(1, std::memory_order_relaxed);
}

uint32_t AudioMixer::Play(const SoundBuffer* sound, const VoiceParams& params, int64_t eventNs) {
  if (!sound || sound->samples.empty()) return 0;
  Command c;
  c.op = Op::Play;
  c.id = SkipId();
  c.sound = sound;
  c.params = params;
  c.eventNs = eventNs;
  // Pushes by itself rather than through Push, as the caller must get 0 when the queue is full.
  // The id taken above is then simply skipped.
  if (!queue_.Push(c)) {
    dropped_.fetch_add(1, std::memory_order_relaxed);
    return 0;
  }
  return c.id;
}

uint32_t AudioMixer::SkipId() {
  const uint32_t id = nextId_++;
  // 0 marks a free voice and a failed Play, so the counter wraps from 4294967295 to 1.
  if (nextId_ == 0) nextId_ = 1;
  return id;
}

void AudioMixer::SetVoiceGain(uint32_t id, float gain) {
  Command c;
  c.op = Op::Gain;
  c.id = id;
  c.a = gain;
  Push(c);
}

void AudioMixer::SetVoicePitch(uint32_t id, float pitch) {
  Command c;
  c.op = Op::Pitch;
  c.id = id;
  c.a = pitch;
  Push(c);
}

void AudioMixer::Stop(uint32_t id) {
  Command c;
  c.op = Op::Stop;
  c.id = id;
  Push(c);
}

void AudioMixer::PlayMusic(const MusicTrack* track) {
  Command c;
  c.op = Op::Music;
  c.track = track;
  Push(c);
}

void AudioMixer::SetMusicRate(float rate) {
  Command c;
  c.op = Op::MusicRate;
  c.a = std::clamp(rate, 0.0f, 1.0f);
  Push(c);
}

void AudioMixer::SetBusGains(float effects, float music) {
  Command c;
  c.op = Op::Buses;
  c.a = std::clamp(effects, 0.0f, 1.0f);
  c.b = std::clamp(music, 0.0f, 1.0f);
  Push(c);
}

AudioMixer::Voice* AudioMixer::Find(uint32_t id) {
  for (Voice& v : voices_) {
    // Without the test for 0, an id of 0 would match a free slot. Commands for a voice that has
    // ended find nothing and are ignored.
    if (v.id == id && id != 0) return &v;
  }
  return nullptr;
}

void AudioMixer::Apply(const Command& c) {
  switch (c.op) {
    case Op::Play: {
      Voice* slot = nullptr;
      for (Voice& v : voices_) {
        if (v.id == 0) {
          slot = &v;
          break;
        }
      }
      // With every slot busy, the voice started longest ago gives way and its sound ends at once.
      if (!slot) {
        slot = &voices_[0];
        for (Voice& v : voices_) {
          if (v.started < slot->started) slot = &v;
        }
      }
      Voice& v = *slot;
      v.id = c.id;
      v.sound = c.sound;
      v.pos = 0.0;
      // The lower bound keeps the step above zero: MixVoice divides by it and relies on it to move
      // forward.
      v.pitch = std::clamp(c.params.pitch, 0.05f, 8.0f);
      v.gain = v.targetGain = std::max(c.params.gain, 0.0f);
      v.pan = std::clamp(c.params.pan, -1.0f, 1.0f);
      v.delay = std::max(c.params.delayFrames, 0);
      v.stopping = false;
      v.begun = false;
      v.started = ++startCount_;
      v.eventNs = c.eventNs;
      break;
    }
    case Op::Gain:
      if (Voice* v = Find(c.id)) v->targetGain = std::max(c.a, 0.0f);
      break;
    case Op::Pitch:
      if (Voice* v = Find(c.id)) v->pitch = std::clamp(c.a, 0.05f, 8.0f);
      break;
    case Op::Stop:
      if (Voice* v = Find(c.id)) {
        // The voice is not freed here: MixVoice first ramps it to 0 over the next block, which
        // avoids a click.
        v->targetGain = 0.0f;
        v->stopping = true;
      }
      break;
    case Op::Music:
      // The track already current plays on. Otherwise the two players swap roles: the new track
      // starts at gain 0 and RenderBlock fades the old one out.
      if (music_[current_].Track() == c.track) break;
      current_ = 1 - current_;
      music_[current_].Start(c.track);
      musicFade_[current_].Jump(0.0f);
      break;
    case Op::MusicRate:
      rate_.Target(c.a);
      // The drone replaces music that has all but stopped: a rate of 0.01 targets 1, a rate of
      // 0.02 targets 0.
      drone_.Target(c.a < 0.02f ? 1.0f : 0.0f);
      break;
    case Op::Buses:
      fxGain_.Target(c.a);
      musicGain_.Target(c.b);
      break;
  }
}

void AudioMixer::Render(float* out, int frames) {
  Command c;
  while (queue_.Pop(c)) Apply(c);
  while (frames > 0) {
    // A page's callback asking for 2048 frames is served as two blocks of 1024.
    const int n = std::min(frames, kMaxBlock);
    RenderBlock(out, n);
    out += 2 * n;
    frames -= n;
  }
}

void AudioMixer::Clear() {
  Command c;
  while (queue_.Pop(c)) {}
  for (Voice& v : voices_) v.id = 0;
  // Dropping the tracks also matters for the next PlayMusic: Apply would otherwise take the same
  // track as already playing and not start it afresh.
  for (MusicPlayer& p : music_) p.Start(nullptr);
  for (Smoother& s : musicFade_) s.Jump(0.0f);
  activeVoices_.store(0, std::memory_order_relaxed);
}

void AudioMixer::Settle() {
  Command c;
  while (queue_.Pop(c)) Apply(c);
  // Jumping to the targets makes the next block start at its final levels, with no glide or
  // crossfade from older state.
  for (Smoother* s : {&rate_, &drone_, &fxGain_, &musicGain_}) s->Jump(s->TargetValue());
  for (int k = 0; k < 2; ++k) musicFade_[k].Jump(k == current_ ? 1.0f : 0.0f);
  for (MusicPlayer& p : music_) {
    if (&p != &music_[current_]) p.Start(nullptr);
  }
}

void AudioMixer::MixVoice(Voice& v, int frames) {
  const std::vector<float>& s = v.sound->samples;
  const size_t size = s.size();
  // Spreads a gain change over the whole block: from 1 to 0 in 256 frames is -1/256 a frame.
  const float gainStep = (v.targetGain - v.gain) / static_cast<float>(frames);
  // Equal-power pan.
  const float angle = (v.pan + 1.0f) * 0.25f * 3.14159265f;
  // The factor of root 2 makes the centre exactly 1 on both sides; hard left gives 1.414 and 0.
  const float panL = std::cos(angle) * 1.41421356f, panR = std::sin(angle) * 1.41421356f;
  int f = 0;
  // A delay of 1500 in blocks of 1024 uses up the first block, then starts the sound at frame 476
  // of the second. The gain ramp advances through the wait as well.
  if (v.delay > 0) {
    f = std::min(v.delay, frames);
    v.delay -= f;
    v.gain += gainStep * static_cast<float>(f);
  }
  if (f < frames && !v.begun) {
    v.begun = true;
    const uint64_t n = onsetWrites_.load(std::memory_order_relaxed);
    onsetLog_[n % kOnsetLog] = Onset{v.id, streamFrame_.load(std::memory_order_relaxed) + f};
    // The entry is written before the count is published, so a reader that acquires the count
    // finds the entry complete.
    onsetWrites_.store(n + 1, std::memory_order_release);
  }
  if (f < frames && v.eventNs != 0) {
    // First sample of an event's sound: how long the event waited for it.
    const int64_t waited = NowNs() - v.eventNs + static_cast<int64_t>(f) * 1000000000 / kAudioRate;
    onsets_.fetch_add(1, std::memory_order_relaxed);
    onsetNsSum_.fetch_add(waited, std::memory_order_relaxed);
    if (waited > onsetNsMax_.load(std::memory_order_relaxed)) onsetNsMax_.store(waited, std::memory_order_relaxed);
    // Cleared so that each event is timed once, at its first sample.
    v.eventNs = 0;
  }
  float g = v.gain;
  double pos = v.pos;
  const double step = v.pitch;
  const bool loop = v.sound->loop;
  const float* data = s.data();
  float* fx = fx_.data();
  while (f < frames) {
    // A run of frames whose both neighbours lie inside the sound: no checks
    // in it, and the position in 32.32 fixed point (cheaper than a double).
    const double room = (static_cast<double>(size) - 1.0 - pos) / step;
    // For 1000 samples at pitch 1 from position 0, room is 999 and the run at most 998 frames: the
    // last reads samples 997 and 998. The frame held back leaves a margin for rounding.
    const int run = room > 1.0 ? std::min(frames - f, static_cast<int>(room) - 1) : 0;
    if (run > 0) {
      constexpr double kOne = 4294967296.0;
      // The high 32 bits are the sample index and the low 32 the fraction, so a pitch of 1.5 adds
      // one sample and half of 2^32.
      uint64_t fixed = static_cast<uint64_t>(pos * kOne);
      const uint64_t fixedStep = static_cast<uint64_t>(step * kOne);
      for (const int end = f + run; f < end; ++f) {
        const size_t i = static_cast<size_t>(fixed >> 32);
        const float frac = static_cast<float>(static_cast<uint32_t>(fixed)) * (1.0f / 4294967296.0f);
        const float x = (data[i] + (data[i + 1] - data[i]) * frac) * g;
        fx[2 * f] += x * panL;
        fx[2 * f + 1] += x * panR;
        g += gainStep;
        fixed += fixedStep;
      }
      pos = static_cast<double>(fixed) / kOne;
    }
    if (f >= frames) break;
    // At the edge: the last neighbour is the start again (a loop) or silence.
    const size_t i = static_cast<size_t>(pos);
    if (i >= size) break;
    const float frac = static_cast<float>(pos - static_cast<double>(i));
    const float next = i + 1 < size ? data[i + 1] : (loop ? data[0] : 0.0f);
    const float x = (data[i] + (next - data[i]) * frac) * g;
    fx[2 * f] += x * panL;
    fx[2 * f + 1] += x * panR;
    g += gainStep;
    pos += step;
    // Subtracting the size keeps the fraction: in a loop of 1000 samples, 1000.5 becomes 0.5.
    if (loop && pos >= static_cast<double>(size)) pos -= static_cast<double>(size);
    ++f;
  }
  // Set exactly, since the summed steps may be off by rounding and the loop may have ended early.
  v.gain = v.targetGain;
  v.pos = pos;
  const bool ended = !loop && static_cast<size_t>(pos) >= size;
  if (ended || (v.stopping && v.targetGain <= 0.0f)) v.id = 0;
}

void AudioMixer::RenderBlock(float* out, int frames) {
  std::fill(fx_.begin(), fx_.begin() + 2 * frames, 0.0f);
  std::fill(mus_.begin(), mus_.begin() + 2 * frames, 0.0f);
  int active = 0;
  for (Voice& v : voices_) {
    if (v.id == 0) continue;
    MixVoice(v, frames);
    if (v.id != 0) ++active;
  }
  activeVoices_.store(active, std::memory_order_relaxed);

  // Music: the smoothed controls at the block's start and end; the player
  // glides between them frame by frame.
  MusicPlayer::Controls from, to;
  from.rate = rate_.Value();
  from.droneMix = drone_.Value();
  // Skip moves the smoother on, so the starting values must be read before it.
  to.rate = rate_.Skip(frames);
  to.droneMix = drone_.Skip(frames);
  for (int k = 0; k < 2; ++k) {
    MusicPlayer& p = music_[k];
    if (!p.Track()) continue;
    Smoother& fade = musicFade_[k];
    fade.Target(k == current_ ? 1.0f : 0.0f);
    from.gain = fade.Value();
    to.gain = fade.Skip(frames);
    // The outgoing player is released only once a block would begin at gain 0, after its fade has
    // been heard to the end.
    if (k != current_ && from.gain <= 0.0f) {
      p.Start(nullptr);
      continue;
    }
    p.Render(mus_.data(), frames, from, to);
  }
  if (music_[current_].Track()) musicSteps_.store(music_[current_].StepPosition(), std::memory_order_relaxed);

  float peak = peak_.load(std::memory_order_relaxed);
  float lg = limiterGain_;
  // Settled buses (the usual case) are constants for the block.
  const bool gliding = fxGain_.Value() != fxGain_.TargetValue() || musicGain_.Value() != musicGain_.TargetValue();
  float fg = fxGain_.Value(), mg = musicGain_.Value();
  for (int f = 0; f < frames; ++f) {
    if (gliding) {
      fg = fxGain_.Next();
      mg = musicGain_.Next();
    }
    float l = 0.8f * (fx_[2 * f] * fg + mus_[2 * f] * mg);
    float r = 0.8f * (fx_[2 * f + 1] * fg + mus_[2 * f + 1] * mg);
    const float level = std::max(std::abs(l), std::abs(r)) * lg;
    if (level > kCeiling) {
      // Acts within the same frame: the new gain puts the louder channel right at kCeiling. One
      // gain serves both channels, so the stereo balance holds.
      lg *= kCeiling / level;
    } else {
      // Closes about 1/3840 of the gap to 1 each frame: from 0.5 the gain is back to about 0.82
      // after 80 ms.
      lg += limiterRelease_ * (1.0f - lg);
    }
    // The release step just above can lift a sample slightly past the ceiling; the clamp catches
    // that.
    l = std::clamp(l * lg, -kCeiling, kCeiling);
    r = std::clamp(r * lg, -kCeiling, kCeiling);
    out[2 * f] = l;
    out[2 * f + 1] = r;
    peak = std::max(peak, std::max(std::abs(l), std::abs(r)));
  }
  limiterGain_ = lg;
  peak_.store(peak, std::memory_order_relaxed);
  // Advanced only after the voices are mixed, as MixVoice adds its offset to the block's first
  // frame.
  streamFrame_.fetch_add(frames, std::memory_order_relaxed);
}

}  // namespace engine
