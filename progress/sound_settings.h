// SoundSettings: the player's two sound switches, effects and music, kept in
// the store under "SOUND" and "MUSIC" (1 on, 0 off).
//
// A save without the keys (a fresh one) has both on; nothing is written
// until the player flips a switch. Any stored value other than 0 reads as on.
//
// Not here: the buttons and their marks (GameSound), the mixer (engine/audio).
#pragma once

namespace engine {
class Audio;
class Store;
}  // namespace engine

namespace game {

class SoundSettings {
 public:
  static constexpr const char* SOUND_KEY = "SOUND";
  static constexpr const char* MUSIC_KEY = "MUSIC";

  // Reads both switches (absent: on).
  void Load(const engine::Store& store);
  bool SoundOn() const { return sound_; }
  bool MusicOn() const { return music_; }
  // Flips a switch and stores it at once; returns the new state.
  bool ToggleSound(engine::Store& store);
  bool ToggleMusic(engine::Store& store);
  // Hands both switches to the audio service.
  void Apply(engine::Audio& audio) const;

 private:
  bool sound_ = true;
  bool music_ = true;
};

}  // namespace game
