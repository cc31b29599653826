// AudioMixer: voices and music mixed into one stereo stream.
//
// The frame's thread (the producer) asks for voices to start, change and
// stop and for music to play; each request goes through a lock-free queue to
// Render, which runs in the audio callback (or offline, on the frame's
// thread). Render never allocates and never locks: the voices, the music
// players and the work buffers are all inside the mixer. A voice plays one
// rendered sound (not owned; it must outlive the mixer) with a gain, a pan
// (-1 left to 1 right), a pitch (playback speed) and a delay in frames from
// the block in which its request arrives. With every voice busy a new one
// takes the place of the oldest.
//
// Effects and music run on two buses with their own gains (switches,
// ducking), smoothed so a change never clicks. The sum passes a master
// limiter (instant attack, slow release) held below full scale, so the
// output never clips. Music is a MusicPlayer following a smoothed time rate,
// with a crossfade between tracks.
//
// Output: 48 kHz, interleaved stereo float, blocks of at most kMaxBlock
// frames (a longer Render is cut into blocks).
//
// Not here: the device, files, loading (audio.h).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/audio/music_track.h"
#include "engine/audio/sound_desc.h"
#include "engine/audio/spsc_queue.h"
#include "engine/audio/synth.h"

namespace engine {

struct VoiceParams {
  float gain = 1.0f;
  float pan = 0.0f;    // -1 left .. 1 right
  float pitch = 1.0f;  // playback speed; 2 is an octave up
  int delayFrames = 0; // frames after the block the request arrives in
};

class AudioMixer {
 public:
  static constexpr int kMaxVoices = 32;
  static constexpr int kMaxBlock = 1024;
  static constexpr float kCeiling = 0.97f;  // the limiter's ceiling below full scale

  AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // --- Producer side (one thread) ------------------------------------------
  // Starts `sound`; returns the voice's id (0: the queue was full). `eventNs`
  // (steady clock, 0: none) times the onset for the latency figures.
  uint32_t Play(const SoundBuffer* sound, const VoiceParams& params, int64_t eventNs = 0);
  // A fresh voice id with nothing started (a sound asked for while nothing
  // renders), so ids stay unique across the silence.
  uint32_t SkipId();
  // Changes a playing voice; a gone voice ignores it. Changes glide over one block.
  void SetVoiceGain(uint32_t id, float gain);
  void SetVoicePitch(uint32_t id, float pitch);
  void Stop(uint32_t id);  // fades out over one block
  // Crossfades to `track` (not owned; null fades the music out).
  void PlayMusic(const MusicTrack* track);
  // The world's time rate for the music (1 normal, 0 stopped).
  void SetMusicRate(float rate);
  // Bus gains (0..1) for effects and music.
  void SetBusGains(float effects, float music);

  // --- Consumer side (the audio callback, or offline) -------------------
  // Renders `frames` of interleaved stereo into `out` (overwrites).
  void Render(float* out, int frames);
  // Drops the requests waiting in the queue, every voice and the music, as
  // if nothing had been asked for. Only while nothing renders (no device
  // pulls, or offline between renders): it works on the consumer's side.
  void Clear();
  // Takes the waiting requests now, with the buses, the music's rate and its
  // fade at their targets at once instead of gliding there: what renders next
  // is the state as asked for (a listener joining). Only while nothing renders.
  void Settle();

  // --- Figures (any thread) -----------------------------------------------
  // Largest absolute sample ever written.
  float Peak() const { return peak_.load(std::memory_order_relaxed); }
  // Onsets that carried an event time, their summed and largest delay from
  // the event to the render of their first sample (ns).
  int64_t OnsetCount() const { return onsets_.load(std::memory_order_relaxed); }
  int64_t OnsetNsSum() const { return onsetNsSum_.load(std::memory_order_relaxed); }
  int64_t OnsetNsMax() const { return onsetNsMax_.load(std::memory_order_relaxed); }
  // Requests dropped because the queue was full.
  int64_t Dropped() const { return dropped_.load(std::memory_order_relaxed); }
  // Steps the music has advanced (tests of tempo).
  double MusicSteps() const { return musicSteps_.load(std::memory_order_relaxed); }
  // Voices sounding at the end of the last block.
  int ActiveVoices() const { return activeVoices_.load(std::memory_order_relaxed); }
  // Frames rendered so far (the stream's clock).
  int64_t RenderedFrames() const { return streamFrame_.load(std::memory_order_relaxed); }

  // The onset log: where in the stream each voice's first sample fell. The
  // last kOnsetLog onsets are kept; read them between renders (offline).
  struct Onset {
    uint32_t id = 0;
    int64_t frame = 0;  // index in the rendered stream
  };
  static constexpr size_t kOnsetLog = 1024;
  uint64_t OnsetsLogged() const { return onsetWrites_.load(std::memory_order_acquire); }
  // The n-th onset ever logged (n within the last kOnsetLog).
  Onset OnsetAt(uint64_t n) const { return onsetLog_[n % kOnsetLog]; }

 private:
  enum class Op : uint8_t { Play, Gain, Pitch, Stop, Music, MusicRate, Buses };
  struct Command {
    Op op = Op::Play;
    uint32_t id = 0;
    const SoundBuffer* sound = nullptr;
    const MusicTrack* track = nullptr;
    VoiceParams params;
    float a = 0.0f, b = 0.0f;
    int64_t eventNs = 0;
  };
  struct Voice {
    uint32_t id = 0;  // 0: free
    const SoundBuffer* sound = nullptr;
    double pos = 0.0;
    float pitch = 1.0f;
    float gain = 0.0f, targetGain = 0.0f;  // linear, ramps per block
    float pan = 0.0f;
    int delay = 0;
    bool stopping = false;
    bool begun = false;    // its first sample has been rendered
    uint64_t started = 0;  // order of starting, to find the oldest
    int64_t eventNs = 0;
  };
  void Push(const Command& c);
  void Apply(const Command& c);
  Voice* Find(uint32_t id);
  void RenderBlock(float* out, int frames);
  void MixVoice(Voice& v, int frames);

  SpscQueue<Command, 512> queue_;
  uint32_t nextId_ = 1;  // producer only

  std::array<Voice, kMaxVoices> voices_{};
  uint64_t startCount_ = 0;
  std::array<MusicPlayer, 2> music_{};
  int current_ = 0;                         // index of the track now fading in
  std::array<Smoother, 2> musicFade_{};
  Smoother rate_, drone_, fxGain_, musicGain_;
  float limiterGain_ = 1.0f, limiterRelease_ = 0.0f;
  std::array<float, 2 * kMaxBlock> fx_{};
  std::array<float, 2 * kMaxBlock> mus_{};

  std::atomic<float> peak_{0.0f};
  std::atomic<int64_t> onsets_{0}, onsetNsSum_{0}, onsetNsMax_{0}, dropped_{0};
  std::atomic<double> musicSteps_{0.0};
  std::atomic<int> activeVoices_{0};
  std::atomic<int64_t> streamFrame_{0};
  std::array<Onset, kOnsetLog> onsetLog_{};
  std::atomic<uint64_t> onsetWrites_{0};
};

}  // namespace engine
