// Runs the built stillstep executable with arguments, for end-to-end tests.
#pragma once

#include <string>

namespace testing_support {

struct GameRun {
  int exitCode;     // -1 if it did not exit normally
  std::string out;  // standard output and standard error, interleaved
};

// Runs "stillstep ARGS" (ARGS passed through the shell) and waits for it.
GameRun RunGame(const std::string& args);
// The executable's path.
std::string GamePath();

}  // namespace testing_support
