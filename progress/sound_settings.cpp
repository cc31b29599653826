/*
 * Keeps the two switches in memory and writes one to the store whenever it flips. Loading or
 * flipping does not touch the audio service; the new state reaches it only through Apply.
 */
#include "progress/sound_settings.h"

#include "engine/audio/audio.h"
#include "engine/store/store.h"

namespace game {

void SoundSettings::Load(const engine::Store& store) {
  sound_ = store.GetInt(SOUND_KEY, 1) != 0;
  music_ = store.GetInt(MUSIC_KEY, 1) != 0;
}

bool SoundSettings::ToggleSound(engine::Store& store) {
  sound_ = !sound_;
  store.SetInt(SOUND_KEY, sound_ ? 1 : 0);
  return sound_;
}

bool SoundSettings::ToggleMusic(engine::Store& store) {
  music_ = !music_;
  store.SetInt(MUSIC_KEY, music_ ? 1 : 0);
  return music_;
}

void SoundSettings::Apply(engine::Audio& audio) const {
  audio.SetEffectsOn(sound_);
  audio.SetMusicOn(music_);
}

}  // namespace game
