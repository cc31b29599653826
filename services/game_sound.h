// GameSound: the game's soundscape, a component beside the director on "GameCb".
//
// The director and the actors call Play (or the named helpers) at the
// moment of each event; the sound starts in that frame's block, or at a
// later time on the audio clock for a beat that lands later (the clear
// fanfare, the perfect stamp). Every frame it follows the world on its own:
//   - the music: "Title" on the title and in the shop, "Play" or "Bonus"
//     from READY to the end of the run, none over the results;
//   - the world's time rate (the chaser's): the music slows with it and
//     holds its drone when time stops; a whoosh down when time slows, up
//     when it returns;
//   - footsteps, one per stride the runner travels, so their rate follows it;
//   - the gauge: a warning when it runs low while in use, a thud when empty;
//   - the chaser: a looping tension layer that grows as the gap shrinks;
//   - an advertisement on screen ducks all game audio.
// At start it hooks every button of the scene for the tap sound, and reads
// the two switches (SoundSettings); PushSoundButton and PushMusicButton flip
// them and show the off marks ("soundOff", "musicOff" fields).
// Without an audio service (bare test scenes) it does nothing.
//
// Not here: the mixer and synthesis (engine/audio), the sounds themselves
// (resources/Sound, resources/Music), the stored keys (SoundSettings).
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "progress/sound_settings.h"

namespace engine {
class Audio;
}

namespace game {

class GameMain;

class GameSound final : public engine::Component {
 public:
  static constexpr int LEVELS = 9;  // near-pass chime steps, one per combo level
  static constexpr const char* TITLE_TRACK = "Title";  // the title's and the shop's music

  engine::ObjectHandle soundOff;  // scene: the mark shown while effects are off
  engine::ObjectHandle musicOff;  // scene: the mark shown while music is off

  void Load(engine::Fields& fields) override;
  void Start() override;
  void Update() override;
  // After every other component: it hears the frame once the world has moved.
  int ExecutionOrder() const override { return 1000; }

  // Plays resources/Sound/<name> now (or `delay` seconds later on the audio clock).
  void Play(const char* name, float pitch = 1.0f, float gain = 1.0f, float delay = 0.0f);
  // The near-pass chime of combo level 0..8, each a step higher.
  void PlayNearPass(int level);
  // One tick of the coin count; `progress` 0..1 raises it as the count runs.
  void PlayCoinTick(float progress);
  // The chime's pitch factor at a combo level (clamped to 0..8).
  static float NearPassPitch(int level);

  // The title's switches: flip, store, show the mark.
  void PushSoundButton();
  void PushMusicButton();
  const SoundSettings& Settings() const { return settings_; }

  // For tests and the log, not play: sounds asked for, the last one's name.
  int64_t played = 0;
  std::string lastSound;
  int64_t footsteps = 0;

 private:
  engine::Audio* AudioService() const;
  void HookButtons();
  void ShowMarks();
  void FollowMusic(const GameMain& d, engine::Audio& audio);
  void FollowTimeRate(const GameMain& d, engine::Audio& audio);
  void FollowRunner(const GameMain& d);
  void FollowGauge(const GameMain& d);
  void FollowChaser(const GameMain& d, engine::Audio& audio);

  SoundSettings settings_;
  float worldRate_ = 1.0f;
  float lastX_ = 0.0f;
  bool hasX_ = false;
  float stride_ = 0.0f;
  int strideFoot_ = 0;
  float lastGauge_ = 100.0f;
  uint32_t tension_ = 0;  // looping voice, 0: none
};

}  // namespace game
