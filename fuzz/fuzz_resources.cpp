// Templates: the input is a JSON template file, built into a scene that knows
// every engine and game component type. Any bytes load or fail with an error
// naming the file; a failed copy leaves nothing behind.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "app/game_registry.h"
#include "engine/app/engine_components.h"
#include "engine/core/log.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"

namespace {

// A copy of the game's resources of this process's own: the input goes to
// Prefab/Fuzz.json and can include every template of the game by path.
const std::string& Root() {
  // Never destroyed: the exit handler below still needs it.
  static const std::string* const root = [] {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("stillstep-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::copy(FUZZ_RESOURCE_DIR, dir, std::filesystem::copy_options::recursive);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(Root(), ec);
    });
    return new std::string(dir.string());
  }();
  return *root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = [] {
    engine::RegisterEngineComponents();
    game::RegisterGameComponents();
    engine::SetLogLevel(engine::LogLevel::Error);
    return true;
  }();
  (void)once;
  {
    std::ofstream out(Root() + "/Prefab/Fuzz.json", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  engine::Scene scene;
  engine::Resources resources(Root());
  scene.SetResources(&resources);
  engine::Error error;
  engine::Object* top = resources.Instantiate(scene, "Prefab/Fuzz", nullptr, &error);
  if (!top) {
    if (error.Message().find("Prefab/Fuzz") == std::string::npos) std::abort();
    scene.Frame(1.0f / 60.0f);
    if (scene.ObjectCount() != 0) std::abort();
    return 0;
  }
  // A copy that built runs a few frames like any object of the game.
  for (int i = 0; i < 3; ++i) scene.Frame(1.0f / 60.0f);
  return 0;
}
