// The command line: the input, split at newlines, is the argument list. Every
// argument list parses or fails with a message; nothing crashes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/game_registry.h"
#include "engine/app/engine.h"
#include "engine/core/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args{"stillstep"};
  std::string current;
  for (size_t i = 0; i < size && args.size() < 64; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\n') {
      args.push_back(current);
      current.clear();
    } else if (c != '\0') {
      current += c;
    }
  }
  if (!current.empty()) args.push_back(current);
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());

  engine::EngineSettings settings;
  game::GameSettings gameSettings;
  engine::CommandLine cl;
  engine::AddEngineOptions(cl, settings);
  game::AddGameOptions(cl, gameSettings);
  std::string error;
  if (!cl.Parse(static_cast<int>(argv.size()), argv.data(), &error) && error.empty()) std::abort();
  if (settings.frames < 0 || settings.width < 0 || settings.height < 0) std::abort();
  return 0;
}
