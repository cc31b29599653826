// Cost of the sound: mixing one 1/60 s block (800 frames) in the audio
// callback with 16 voices of the game's own sounds at assorted pitches and
// pans, looping so all 16 sound throughout, and the play track live, through
// the buses and the limiter. Variants: the music alone, the voices alone,
// the music under time control (rate gliding, the drone fading in), the
// voices and music after both buses were switched off and on again (their
// glides long over), and nothing at all (the buses and the limiter).
// Counters: voices, frames per block. Rendering a sound description once
// (what the first play of a sound costs the frame) is BM_RenderSound.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/content_folder.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/music_track.h"
#include "engine/audio/sound_desc.h"
#include "engine/scene/resources.h"

namespace {

constexpr int kBlock = 800;

struct Content {
  std::vector<engine::SoundBuffer> sounds;
  engine::MusicTrack play;
  engine::SoundDesc coin;
};

const Content& GameContent() {
  static const Content content = [] {
    Content c;
    // The content linked beside the benchmark programs.
    engine::Resources res(engine::FirstFolder(engine::ContentCandidates(engine::ProgramFolder(), "stillstep")));
    for (const char* name : {"step", "near_pass", "whoosh_down", "tension", "coin_tick", "hit", "spin", "clear"}) {
      engine::SoundDesc d;
      const nlohmann::json* j = res.LoadJson(std::string("Sound/") + name);
      if (!j || !engine::ParseSoundDesc(*j, name, d, nullptr)) continue;
      engine::SoundBuffer b = engine::RenderSound(d);
      b.loop = true;  // every voice stays busy for the whole run
      c.sounds.push_back(std::move(b));
    }
    const nlohmann::json* j = res.LoadJson("Music/Play");
    if (j) engine::ParseMusicTrack(*j, "Music/Play", c.play, nullptr);
    if (const nlohmann::json* coin = res.LoadJson("Sound/coin_final")) {
      engine::ParseSoundDesc(*coin, "coin_final", c.coin, nullptr);
    }
    return c;
  }();
  return content;
}

void Mix(benchmark::State& state, int voices, bool music, bool timeControl, bool switched = false) {
  const Content& c = GameContent();
  if ((voices > 0 && c.sounds.empty()) || (music && c.play.channels.empty())) {
    state.SkipWithError("the game's sound content did not load");
    return;
  }
  auto mixer = std::make_unique<engine::AudioMixer>();
  for (int i = 0; i < voices; ++i) {
    engine::VoiceParams p;
    p.gain = 0.3f;
    p.pan = -1.0f + 2.0f * static_cast<float>(i) / 15.0f;
    p.pitch = 0.8f + 0.03f * static_cast<float>(i);
    mixer->Play(&c.sounds[static_cast<size_t>(i) % c.sounds.size()], p);
  }
  if (music) mixer->PlayMusic(&c.play);
  std::vector<float> out(2 * kBlock);
  mixer->Render(out.data(), kBlock);
  if (switched) {
    mixer->SetBusGains(0.0f, 0.0f);
    for (int i = 0; i < 60; ++i) mixer->Render(out.data(), kBlock);
    mixer->SetBusGains(1.0f, 1.0f);
    for (int i = 0; i < 60; ++i) mixer->Render(out.data(), kBlock);
  }
  int64_t blocks = 0;
  for (auto _ : state) {
    if (timeControl && blocks % 60 == 0) mixer->SetMusicRate((blocks / 60) % 2 == 0 ? 0.0f : 1.0f);
    mixer->Render(out.data(), kBlock);
    benchmark::DoNotOptimize(out.data());
    ++blocks;
  }
  state.counters["voices"] = mixer->ActiveVoices();
  state.counters["frames"] = kBlock;
}

void BM_MixBlock16VoicesAndMusic(benchmark::State& state) { Mix(state, 16, true, false); }
void BM_MixBlockMusicOnly(benchmark::State& state) { Mix(state, 0, true, false); }
void BM_MixBlock16VoicesOnly(benchmark::State& state) { Mix(state, 16, false, false); }
void BM_MixBlock16VoicesAndMusicTimeControl(benchmark::State& state) { Mix(state, 16, true, true); }
void BM_MixBlock16VoicesAndMusicSwitchedOffAndOn(benchmark::State& state) { Mix(state, 16, true, false, true); }
void BM_MixBlockSilence(benchmark::State& state) { Mix(state, 0, false, false); }

void BM_RenderSound(benchmark::State& state) {
  const Content& c = GameContent();
  for (auto _ : state) {
    engine::SoundBuffer b = engine::RenderSound(c.coin);
    benchmark::DoNotOptimize(b.samples.data());
  }
}

BENCHMARK(BM_MixBlock16VoicesAndMusic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixBlockMusicOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixBlock16VoicesOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixBlock16VoicesAndMusicTimeControl)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixBlock16VoicesAndMusicSwitchedOffAndOn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixBlockSilence)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderSound)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
