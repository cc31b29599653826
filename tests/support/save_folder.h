// SaveFolder: a fresh temporary data folder that outlives the games run on
// it (a restart, a second life, a child process), removed at the end, with
// the path of its save file and the fixture options that play on it.
//
// Not here: writing or reading the save file (save_file.h).
#pragma once

#include <string>

#include "engine/store/store.h"
#include "tests/support/game_fixture.h"

namespace game {

class SaveFolder {
 public:
  explicit SaveFolder(const std::string& prefix = "stillstep-save-");
  ~SaveFolder();
  SaveFolder(const SaveFolder&) = delete;
  SaveFolder& operator=(const SaveFolder&) = delete;

  const std::string& Path() const { return path_; }
  // The game's save file in it ("progress.db", as the game names it).
  std::string File() const { return path_ + "/progress.db"; }
  // Fixture options for a game on this folder, with the store's settings.
  GameFixture::Options Options(engine::StoreSettings store = {}) const;

 private:
  std::string path_;
};

}  // namespace game
