/*
 * Takes requests for sounds and music by name, loads and caches what they name, and passes them to
 * the mixer. EndFrame drives it: it advances the clock, checks whether a device has opened or
 * failed, and with no device renders the frame's samples itself. Silent() decides how requests are
 * handled: while it holds, the music name, rate and switches are only kept here, and Wake later
 * replays them into the mixer. Cached sounds and tracks are not evicted while the service lives,
 * since the mixer is given plain pointers to them.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "engine/scene/resources.h"

namespace engine {

namespace {

// Both buses drop to this while ducked, about 14 dB down; a bus that is switched off stays at 0.
constexpr float kDuckGain = 0.2f;

// Must read the same clock as the mixer's NowNs, which subtracts this stamp to get how long a
// sound waited.
int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

Audio::Audio(Resources& resources) : resources_(resources) {
  block_.assign(2 * AudioMixer::kMaxBlock, 0.0f);
}

Audio::~Audio() {
  // A device still opening says how it ended, as it would have at a frame's end.
  if (deviceStarted_) Settle(true);
  // The callback stops before the sounds it reads go.
  device_.Close();
  capture_.Close();
}

bool Audio::Open(const AudioSettings& settings, std::string* error) {
  output_ = Output::Offline;
  mixAlways_ = settings.mix;
  // A capture path takes precedence: settings.device is then not looked at, and the output stays
  // offline.
  if (!settings.capturePath.empty()) {
    if (!capture_.Open(settings.capturePath, error)) return false;
    return true;
  }
  if (settings.device) {
    // From here Offline() and so Silent() are false, which lets requests through to the mixer
    // before any device exists.
    output_ = Output::Opening;
    deviceStarted_ = false;
  }
  return true;
}

void Audio::StartDevice() {
  if (output_ != Output::Opening || deviceStarted_) return;
  // Set before Settle below, which calls StartDevice again; the flag ends that recursion.
  deviceStarted_ = true;
  device_.BeginOpen(mixer_);
  Settle(false);  // a page's device is open at once
}

void Audio::Settle(bool wait) {
  if (output_ != Output::Opening) return;
  StartDevice();
  std::string why;
  switch (device_.Settle(wait, &why)) {
    case AudioDevice::State::Opening: return;
    case AudioDevice::State::Open:
      output_ = Output::Device;
      LOG_INFO("audio: %s, %d frames a block", device_.Driver().c_str(), device_.BlockFrames());
      return;
    default:
      output_ = Output::Offline;
      // What waited for the device would never be taken.
      mixer_.Clear();
      LOG_WARN("audio: no sound device (%s); playing on silently", why.c_str());
      // With mixing forced or a recording running, the kept music and switches go to the emptied
      // mixer now; otherwise they wait for StartRecording.
      if (!Silent()) Wake();
      return;
  }
}

void Audio::Wake() {
  // Anything left from an earlier listener is stale; what is kept plays on.
  mixer_.Clear();
  // Time passed in silence counts as done, or the next EndFrame would render all of it. At clock
  // 2.5 s this is 120000 frames, and a following frame of 1/60 s renders only 800.
  accounted_ = static_cast<int64_t>(std::llround(clock_ * kAudioRate));
  if (!musicName_.empty()) mixer_.PlayMusic(Track(musicName_));
  mixer_.SetMusicRate(musicRate_);
  // Does nothing while Silent() holds, so whatever wakes the mixer must already count as a
  // listener; StartRecording sets recording_ first for this.
  UpdateBuses();
  mixer_.Settle();
}

void Audio::EndFrame(float dt) {
  clock_ += std::max(dt, 0.0f);
  Settle(false);
  if (Silent()) return;
  if (!preloads_.empty()) {
    Sound(preloads_.front());
    preloads_.erase(preloads_.begin());
  }
  if (!Offline()) return;
  // The frame's share of samples, from the clock, so rounding never drifts.
  const int64_t target = static_cast<int64_t>(std::llround(clock_ * kAudioRate));
  // At 1/144 s a frame, the targets 333, 667 and 1000 give 333, 334 and 333 frames.
  int64_t frames = target - accounted_;
  while (frames > 0) {
    const int n = static_cast<int>(std::min<int64_t>(frames, AudioMixer::kMaxBlock));
    mixer_.Render(block_.data(), n);
    if (capture_.IsOpen() && !capture_.Write(block_.data(), n)) {
      LOG_ERROR("audio: writing the capture failed; it stops here");
      // Unless mix or a recording is on, Silent() turns true here and later frames render nothing.
      capture_.Close();
    }
    if (recording_) recorded_.insert(recorded_.end(), block_.begin(), block_.begin() + 2 * n);
    rendered_ += n;
    accounted_ += n;
    frames -= n;
  }
}

std::string SoundPath(std::string_view name) { return "Sound/" + std::string(name); }
std::string MusicPath(std::string_view name) { return "Music/" + std::string(name); }

const SoundBuffer* Audio::Sound(std::string_view name) {
  if (auto it = sounds_.find(name); it != sounds_.end()) return it->second.get();
  const std::string path = SoundPath(name);
  std::unique_ptr<SoundBuffer> buffer;
  Error e;
  if (const nlohmann::json* json = resources_.LoadJson(path, &e)) {
    SoundDesc desc;
    if (ParseSoundDesc(*json, path, desc, &e)) {
      buffer = std::make_unique<SoundBuffer>(RenderSound(desc));
    } else {
      LOG_ERROR("sound %s", e.Message().c_str());
    }
  }
  const SoundBuffer* out = buffer.get();
  sounds_.emplace(std::string(name), std::move(buffer));
  return out;
}

const MusicTrack* Audio::Track(std::string_view name) {
  if (auto it = tracks_.find(name); it != tracks_.end()) return it->second.get();
  const std::string path = MusicPath(name);
  std::unique_ptr<MusicTrack> track;
  Error e;
  if (const nlohmann::json* json = resources_.LoadJson(path, &e)) {
    // Parsed into its own object, so a track that fails half way is not cached; a null is stored
    // in its place.
    auto t = std::make_unique<MusicTrack>();
    if (ParseMusicTrack(*json, path, *t, &e)) {
      track = std::move(t);
    } else {
      LOG_ERROR("music %s", e.Message().c_str());
    }
  }
  const MusicTrack* out = track.get();
  tracks_.emplace(std::string(name), std::move(track));
  return out;
}

bool Audio::Preload(std::string_view name) { return Sound(name) != nullptr; }

void Audio::PreloadLater(std::string_view name) {
  if (sounds_.find(name) != sounds_.end()) return;
  if (std::find(preloads_.begin(), preloads_.end(), name) == preloads_.end()) preloads_.emplace_back(name);
}

uint32_t Audio::Play(std::string_view name, const PlayParams& params) {
  if (!effectsOn_) return 0;
  const SoundBuffer* sound = Sound(name);
  if (!sound) return 0;
  // Nothing would hear it: no voice, but an id as if there were one.
  if (Silent()) return sound->samples.empty() ? 0 : mixer_.SkipId();
  VoiceParams v;
  v.gain = params.gain;
  v.pan = params.pan;
  v.pitch = params.pitch;
  // The frame now running began at clock_; its block starts there.
  if (params.at >= 0.0) {
    // With clock_ at 2.0, an `at` of 2.25 gives 12000 frames; a time already past gives 0.
    v.delayFrames = static_cast<int>(std::llround(std::max(0.0, (params.at - clock_) * kAudioRate)));
  }
  // Only sounds meant to start at once are timed: a later start is no latency.
  const uint32_t id = mixer_.Play(sound, v, Offline() || v.delayFrames > 0 ? 0 : NowNs());
  if (recording_ && id != 0) voiceNames_[id] = std::string(name);
  return id;
}

bool Audio::PlayMusic(std::string_view name) {
  // Asking for the current track again does not restart it.
  if (name == musicName_) return true;
  const MusicTrack* track = name.empty() ? nullptr : Track(name);
  // A broken name leaves the present music playing and its name unchanged.
  if (!name.empty() && !track) return false;
  musicName_ = std::string(name);
  if (!Silent()) mixer_.PlayMusic(track);
  return true;
}

void Audio::SetMusicRate(float rate) {
  // Asked every frame: only a change goes to the mixer, so a device that is
  // not pulling (a suspended page) does not fill the queue with repeats.
  if (rate == musicRate_) return;
  musicRate_ = rate;
  if (!Silent()) mixer_.SetMusicRate(rate);
}

void Audio::SetEffectsOn(bool on) {
  // Voices already playing are not stopped: they run on under a bus gain that glides to 0, while
  // Play refuses new ones.
  effectsOn_ = on;
  UpdateBuses();
}

void Audio::SetMusicOn(bool on) {
  musicOn_ = on;
  UpdateBuses();
}

void Audio::SetDucked(bool ducked) {
  if (ducked == ducked_) return;
  ducked_ = ducked;
  UpdateBuses();
}

void Audio::UpdateBuses() {
  if (Silent()) return;
  const float duck = ducked_ ? kDuckGain : 1.0f;
  mixer_.SetBusGains(effectsOn_ ? duck : 0.0f, musicOn_ ? duck : 0.0f);
}

void Audio::StartRecording() {
  // Read before recording_ is set, because that flag alone makes Silent() false.
  const bool woken = Silent();
  recording_ = true;
  if (woken) Wake();
  recorded_.clear();
  voiceNames_.clear();
  onsetsRead_ = mixer_.OnsetsLogged();
}

std::vector<Audio::Onset> Audio::TakeOnsets() {
  std::vector<Onset> out;
  const uint64_t logged = mixer_.OnsetsLogged();
  uint64_t n = onsetsRead_;
  // The log is a ring: with kOnsetLog + 5 entries unread, the first 5 have been overwritten and
  // are passed over.
  if (logged - n > AudioMixer::kOnsetLog) n = logged - AudioMixer::kOnsetLog;
  for (; n < logged; ++n) {
    const AudioMixer::Onset o = mixer_.OnsetAt(n);
    auto it = voiceNames_.find(o.id);
    // A voice started before the recording has no entry in voiceNames_, so its onset comes out
    // with an empty name.
    out.push_back(Onset{it != voiceNames_.end() ? it->second : std::string(), o.frame});
  }
  onsetsRead_ = logged;
  return out;
}

std::vector<float> Audio::TakeRecording() {
  recording_ = false;
  std::vector<float> out;
  out.swap(recorded_);
  return out;
}

std::string Audio::LatencySummary() const {
  const int64_t n = mixer_.OnsetCount();
  if (!device_.IsOpen() || n == 0) return {};
  // 256 frames at 48 kHz make 5.3 ms.
  const double block = 1000.0 * device_.BlockFrames() / kAudioRate;
  char line[200];
  std::snprintf(line, sizeof line,
                "audio: %lld sounds; event to first rendered sample %.2f ms on average, %.2f ms at most "
                "(then one %.1f ms block of output)",
                static_cast<long long>(n), mixer_.OnsetNsSum() / 1e6 / static_cast<double>(n),
                mixer_.OnsetNsMax() / 1e6, block);
  return line;
}

}  // namespace engine
