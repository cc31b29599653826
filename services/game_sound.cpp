/*
 * Turns the director's and chaser's state into sound by comparing each frame with the one before.
 * Start loads the switches, hooks the buttons and queues the sounds for preloading; from then on
 * Update hands the director to the Follow methods, which keep the last rate, position, gauge value
 * and tension voice as members so that a change triggers a sound once. One-shot sounds go through
 * Play, while the music and the tension loop are driven directly on the audio service.
 */
#include "services/game_sound.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "actors/cont_reaper.h"
#include "director/game_main.h"
#include "engine/audio/audio.h"
#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/services/ad_service.h"
#include "engine/store/store.h"
#include "engine/ui/button.h"

namespace game {

namespace {

// Every sound the game plays, rendered before the first is needed.
const char* const kSounds[] = {
    "tap",      "ready",    "go",        "step",       "whoosh_down", "whoosh_up", "gauge_low",
    "gauge_empty", "near_pass", "hit",   "oops",       "tension",     "spin",      "attack",
    "catch",    "goal",     "clear",     "over",       "coin_tick",   "coin_final", "stamp",
    "purchase", "choose",   "carousel",  "target_hit", "reward"};

constexpr float kStride = 1.1f;         // world units of x per footstep
constexpr float kGaugeLow = 30.0f;      // gauge units; the warning below this
constexpr float kTensionFar = 9.0f;     // chaser gap (units) where the layer begins
constexpr float kTensionNear = 1.5f;    // gap at which it is loudest

}  // namespace

void GameSound::Load(engine::Fields& fields) {
  fields.GetRef("soundOff", soundOff);
  fields.GetRef("musicOff", musicOff);
}

engine::Audio* GameSound::AudioService() const {
  const engine::Scene& scene = GetScene();
  return scene.HasAudio() ? &scene.GetAudio() : nullptr;
}

// The switches are read before ShowMarks and Apply use them; without a store they keep their
// defaults, both on. Marks and button hooks are set up even when there is no audio service.
void GameSound::Start() {
  if (GetScene().HasStore()) settings_.Load(GetScene().GetStore());
  ShowMarks();
  HookButtons();
  engine::Audio* audio = AudioService();
  if (!audio) return;
  settings_.Apply(*audio);
  for (const char* name : kSounds) audio->PreloadLater(name);
}

// Wraps each button's current onClick, so it must run once per scene: a second run would play the
// tap twice. Hidden buttons are included because they may be shown later.
void GameSound::HookButtons() {
  engine::Scene& scene = GetScene();
  const engine::ObjectHandle self = GetObject().Handle();
  std::vector<engine::Button*> buttons;
  for (engine::Object* root : scene.Roots()) root->GetComponentsInChildren(buttons, /*includeHidden=*/true);
  for (engine::Button* b : buttons) {
    std::function<void()> before = b->onClick;
    // By handle: a button is not told when this component goes.
    b->onClick = [before, self, &scene]() {
      if (before) before();
      // Resolved after the earlier handler has run, since that handler may have removed this
      // object.
      engine::Object* holder = scene.Resolve(self);
      if (GameSound* s = holder ? holder->GetComponent<GameSound>() : nullptr) s->Play("tap");
    };
  }
}

// Without an audio service nothing is counted, so played and lastSound cover only requests passed
// on to it.
void GameSound::Play(const char* name, float pitch, float gain, float delay) {
  engine::Audio* audio = AudioService();
  if (!audio) return;
  ++played;
  lastSound = name;
  engine::PlayParams p;
  p.pitch = pitch;
  p.gain = gain;
  if (delay > 0.0f) p.at = audio->Now() + delay;
  audio->Play(name, p);
}

float GameSound::NearPassPitch(int level) {
  // A major scale from the chime's own note: nine steps, each higher.
  static const int kSemitones[LEVELS] = {0, 2, 4, 5, 7, 9, 11, 12, 14};
  // Twelve semitones double the pitch: level 7 gives 2^(12/12) = 2.0, level 2 gives 2^(4/12),
  // about 1.26.
  return std::exp2(static_cast<float>(kSemitones[std::clamp(level, 0, LEVELS - 1)]) / 12.0f);
}

void GameSound::PlayNearPass(int level) { Play("near_pass", NearPassPitch(level)); }

void GameSound::PlayCoinTick(float progress) {
  Play("coin_tick", 1.0f + 0.5f * std::clamp(progress, 0.0f, 1.0f), 0.8f);
}

void GameSound::ShowMarks() {
  engine::Scene& scene = GetScene();
  if (engine::Object* o = scene.Resolve(soundOff)) o->SetActive(!settings_.SoundOn());
  if (engine::Object* o = scene.Resolve(musicOff)) o->SetActive(!settings_.MusicOn());
}

void GameSound::PushSoundButton() {
  if (!GetScene().HasStore()) return;
  settings_.ToggleSound(GetScene().GetStore());
  ShowMarks();
  if (engine::Audio* audio = AudioService()) settings_.Apply(*audio);
}

void GameSound::PushMusicButton() {
  if (!GetScene().HasStore()) return;
  settings_.ToggleMusic(GetScene().GetStore());
  ShowMarks();
  if (engine::Audio* audio = AudioService()) settings_.Apply(*audio);
}

// Needs the director on this same object; without it, or without audio, no follower runs and their
// remembered values stay as they were.
void GameSound::Update() {
  engine::Audio* audio = AudioService();
  const GameMain* d = GetObject().GetComponent<GameMain>();
  if (!audio || !d) return;
  const engine::AdService* ads = GetScene().GetSystem<engine::AdService>();
  audio->SetDucked(ads && !ads->Showing().IsNull());
  FollowMusic(*d, *audio);
  FollowTimeRate(*d, *audio);
  FollowRunner(*d);
  FollowGauge(*d);
  FollowChaser(*d, *audio);
}

void GameSound::FollowMusic(const GameMain& d, engine::Audio& audio) {
  const char* track = "";
  switch (d.status) {
    case GAME_STATUS::IS_TITLE:
    case GAME_STATUS::IS_SKIN_SELECT: track = TITLE_TRACK; break;
    case GAME_STATUS::IS_GAME_READY:
    case GAME_STATUS::IS_GAME_MAIN:
    case GAME_STATUS::IS_PLAYER_FAIL: track = d.f_BonusStage ? "Bonus" : "Play"; break;
    default: break;
  }
  // Switched off, no track plays at all: silent from the first frame.
  audio.PlayMusic(settings_.MusicOn() ? track : "");
}

void GameSound::FollowTimeRate(const GameMain& d, engine::Audio& audio) {
  float rate = 1.0f;
  const ContReaper* chaser = GetScene().Resolve(d.reaperScript);
  if (d.status == GAME_STATUS::IS_GAME_MAIN && !d.f_BonusStage && chaser) rate = chaser->timeRate;
  // Only crossing 1 makes a whoosh: 1.0 to 0.4 plays the down sound, 0.4 to 0.2 plays none.
  // Leaving the main run while slowed resets the rate to 1 and so plays the up sound.
  if (rate < 1.0f && worldRate_ >= 1.0f) Play("whoosh_down");
  if (rate >= 1.0f && worldRate_ < 1.0f) Play("whoosh_up");
  worldRate_ = rate;
  audio.SetMusicRate(rate);
}

void GameSound::FollowRunner(const GameMain& d) {
  const engine::Object* runner = GetScene().Resolve(d.player);
  const bool running = d.status == GAME_STATUS::IS_GAME_READY || d.status == GAME_STATUS::IS_GAME_MAIN ||
                       d.status == GAME_STATUS::IS_GAME_CLEAR;
  if (!runner || !running) {
    hasX_ = false;
    stride_ = 0.0f;
    return;
  }
  const float x = runner->Position().x;
  // The first frame after a reset has no earlier x, so it counts as no movement.
  const float dx = hasX_ ? x - lastX_ : 0.0f;
  lastX_ = x;
  hasX_ = true;
  // A respawned or thrown runner jumps: no steps for that.
  if (dx <= 0.0f || dx > 1.0f) return;
  stride_ += dx;
  if (stride_ < kStride) return;
  // The remainder carries over to keep the spacing even: 1.0 + 0.3 leaves 0.2. As dx is at most
  // 1.0, less than a stride, one step per frame is enough.
  stride_ -= kStride;
  strideFoot_ ^= 1;
  ++footsteps;
  Play("step", strideFoot_ ? 1.0f : 0.92f, 0.7f);
}

void GameSound::FollowGauge(const GameMain& d) {
  const bool using_ = d.status == GAME_STATUS::IS_GAME_MAIN && (d.f_Run || d.f_Attack);
  const float g = d.abilityTime;
  // Sounds fire on crossing a threshold, not while below it: 31 to 29 warns, 29 to 28 is silent,
  // and a drop from 40 straight to 0 plays only the empty sound.
  if (using_ && g < lastGauge_) {
    if (g <= 0.0f && lastGauge_ > 0.0f) {
      Play("gauge_empty");
    } else if (g < kGaugeLow && lastGauge_ >= kGaugeLow) {
      Play("gauge_low");
    }
  }
  // Updated even while the gauge is not in use, so a refill above the threshold arms the warning
  // again.
  lastGauge_ = g;
}

void GameSound::FollowChaser(const GameMain& d, engine::Audio& audio) {
  const ContReaper* chaser = GetScene().Resolve(d.reaperScript);
  float level = 0.0f;
  if (chaser && d.status == GAME_STATUS::IS_GAME_MAIN && !d.f_BonusStage) {
    // A gap of 5.25 gives 3.75 / 7.5 = 0.5, hence gain 0.25 and pitch 1.125; at 9 or more the
    // level is 0 and the loop stops.
    level = std::clamp((kTensionFar - chaser->distance) / (kTensionFar - kTensionNear), 0.0f, 1.0f);
  }
  if (level <= 0.0f) {
    if (tension_ != 0) audio.Stop(tension_);
    // Clearing the voice makes the next approach start a new loop instead of adjusting a stopped
    // one.
    tension_ = 0;
    return;
  }
  const float gain = level * level;
  if (tension_ == 0) {
    engine::PlayParams p;
    p.gain = gain;
    tension_ = audio.Play("tension", p);
  } else {
    audio.SetVoiceGain(tension_, gain);
    audio.SetVoicePitch(tension_, 1.0f + 0.25f * level);
  }
}

}  // namespace game
