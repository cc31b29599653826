/*
 * Ties a temporary folder's life to the object and passes its path to each game's options, so
 * those games must end before it does.
 */
#include "tests/support/save_folder.h"

#include <utility>

#include "engine/testing/harness.h"

namespace game {

SaveFolder::SaveFolder(const std::string& prefix) : path_(engine::MakeTempFolder(prefix)) {}

SaveFolder::~SaveFolder() { engine::RemoveFolder(path_); }

GameFixture::Options SaveFolder::Options(engine::StoreSettings store) const {
  GameFixture::Options o;
  o.dataDir = path_;
  o.store = std::move(store);
  return o;
}

}  // namespace game
