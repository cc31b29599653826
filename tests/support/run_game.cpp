/*
 * Runs the executable through a shell pipe, draining its output to the end before waiting for the
 * exit status, so a full pipe cannot block the child.
 */
#include "support/run_game.h"

#include <sys/wait.h>

#include <cstdio>

namespace testing_support {

std::string GamePath() { return STILLSTEP_EXE; }

GameRun RunGame(const std::string& args) {
  const std::string cmd = GamePath() + " " + args + " 2>&1";
  GameRun r{-1, {}};
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int status = pclose(p);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace testing_support
