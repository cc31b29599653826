// stillstep: the game's executable. Parses options, starts the engine, runs.
#include <cstdio>
#include <string>

#include "app/game_registry.h"
#include "engine/app/engine.h"
#include "engine/core/command_line.h"
#include "engine/services/notification_center.h"
#include "engine/store/store.h"

int main(int argc, char** argv) {
  engine::EngineSettings settings;
  settings.app = game::GameApp();
  // Installed, the content is share/stillstep/ beside bin/ (see CMakeLists.txt).
  settings.contentName = settings.app.Name();
  game::GameSettings gameSettings;
  engine::CommandLine cl;
  engine::AddEngineOptions(cl, settings);
  game::AddGameOptions(cl, gameSettings);

  std::string error;
  if (!cl.Parse(argc, argv, &error)) {
    std::fprintf(stderr, "stillstep: %s\n", error.c_str());
    return 2;
  }
  if (cl.HelpRequested()) {
    std::fputs(cl.Help("stillstep").c_str(), stdout);
    return 0;
  }
  if (settings.services.listNotifications) {
    const std::string folder = engine::DataFolder(settings.dataDir, settings.app.Name());
    if (folder.empty()) {
      std::fprintf(stderr, "stillstep: no usable data folder (set --data-dir)\n");
      return 1;
    }
    return engine::ListNotifications(folder + "/" + settings.app.SaveFile(), stdout, engine::SystemClockNow());
  }

  // Portrait play; a landscape window shows it between bars no wider than 3:4.
  settings.widestAspect = 0.75f;
  game::RegisterGameComponents();
  engine::Engine engine(settings);
  game::AttachGame(engine, gameSettings);
  if (!engine.Init(&error)) {
    std::fprintf(stderr, "stillstep: %s\n", error.c_str());
    return 1;
  }
  return engine.Run();
}
