// For the benchmarks: a headless game at a chosen stage, played like a
// newcomer who never lets go (taps start, holds through everything, taps on
// through results) until the stage's main state, and the timing of frames.
//
// Not here: anything timed (the benchmarks time what they need).
#pragma once

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/game_registry.h"
#include "director/game_main.h"
#include "engine/testing/harness.h"
#include "engine/ui/ui_system.h"

namespace bench {

// Options of a headless game with the game's screen and save file, the
// content of `resourceDir` (empty: the game's own) and the data folder
// `dataDir` (empty: a fresh one).
inline engine::Harness::Options GameOptions(const std::string& resourceDir = {}, const std::string& dataDir = {}) {
  engine::Harness::Options o;
  o.app = game::GameApp();
  o.resourceDir = resourceDir;
  o.dataDir = dataDir;
  return o;
}

// Attaches the game to the harness's engine as the program does, online, at
// `stage` (0: where the save file says).
inline void AttachGame(engine::Harness& h, int stage = 0) {
  game::GameSettings settings;
  settings.stage = stage;
  settings.network = game::NetworkMode::Online;
  game::AttachGame(h.GetEngine(), settings);
}

class StageDriver {
 public:
  // The game at `stage` on a fresh data folder, with the content of
  // `resourceDir` (empty: the game's own).
  explicit StageDriver(int stage, const std::string& resourceDir = {}) : h(GameOptions(resourceDir)) {
    if (registered_ && h.Ok()) AttachGame(h, stage);
  }

  bool InMain() {
    engine::Object* cb = h.Find("GameCb");
    const game::GameMain* d = cb ? cb->GetComponent<game::GameMain>() : nullptr;
    return d && d->status == game::GAME_STATUS::IS_GAME_MAIN;
  }

  // Taps whatever button is offered, otherwise holds the screen, until the
  // main state is reached with the screen held.
  bool PlayUntilMain(int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (InMain() && holding_) return true;
      glm::vec2 centre;
      bool tapped = false;
      for (const char* name : {"Button_Start", "Button_Next", "Button_NoThanks"}) {
        if (!tapped && engine::ButtonClickable(h.GetScene(), name) &&
            engine::FindButtonCenter(h.GetScene(), name, centre)) {
          h.MovePointer(centre.x, centre.y);
          h.Tap();
          holding_ = false;
          tapped = true;
        }
      }
      if (!tapped && !holding_) {
        h.MovePointer(270, 400);
        h.PointerDown();
        holding_ = true;
      }
      h.Step();
    }
    return false;
  }

 private:
  // Before the harness: its first scene needs the game's components.
  bool registered_ = (game::RegisterGameComponents(), true);

 public:
  engine::Harness h;

 private:
  bool holding_ = false;
};

// The CPU time this thread has used, in microseconds: on a shared machine a
// frame's own cost, without the time other programs held the core.
inline double ThreadMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

// Frame times in microseconds, for the median and the 99th percentile.
class FrameTimes {
 public:
  void Add(std::chrono::steady_clock::duration d) {
    us_.push_back(std::chrono::duration<double, std::micro>(d).count());
  }
  void AddMicros(double us) { us_.push_back(us); }
  // The q-quantile (0.5: median), nearest rank.
  double Quantile(double q) {
    if (us_.empty()) return 0.0;
    std::sort(us_.begin(), us_.end());
    const size_t rank = static_cast<size_t>(q * static_cast<double>(us_.size() - 1) + 0.5);
    return us_[std::min(rank, us_.size() - 1)];
  }

 private:
  std::vector<double> us_;
};

}  // namespace bench
