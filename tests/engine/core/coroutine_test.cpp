#include <gtest/gtest.h>

#include <vector>

#include "engine/core/coroutine.h"

namespace {

using engine::Coroutine;
using engine::Sequencer;
using engine::WaitFrame;
using engine::WaitSeconds;

// Drives a sequencer the way the scene does: a clock of 1/60 s frames.
struct Clock {
  Sequencer seq;
  int64_t frame = 0;
  double time = 0.0;
  void Frame(float dt = 1.0f / 60.0f) {
    ++frame;
    time += dt;
    seq.SetClock(frame, time);
    seq.ResumeAll(frame, time);
  }
};

Coroutine Record(std::vector<int64_t>& log, Clock& clock, float seconds) {
  log.push_back(clock.seq.Frame());
  co_await WaitSeconds{seconds};
  log.push_back(clock.seq.Frame());
}

TEST(CoroutineTest, FirstStepRunsInsideStart) {
  Clock clock;
  std::vector<int64_t> log;
  clock.Frame();
  clock.seq.Start(nullptr, "CoroutineRecord", Record(log, clock, 1.0f));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], 1);
  EXPECT_EQ(clock.seq.Count(), 1);
}

TEST(CoroutineTest, SecondWaitsResumeAtFirstFrameWithEnoughTime) {
  struct Case {
    float seconds;
    int64_t resumeFrame;  // started in frame 1
  };
  // 0.5 s of 1/60 s frames is 30 frames, even though the float sum drifts.
  const Case cases[] = {{0.5f, 31}, {1.0f, 61}, {3.0f, 181}, {0.0f, 2}, {0.01f, 2}, {0.02f, 3}};
  for (const Case& c : cases) {
    Clock clock;
    std::vector<int64_t> log;
    clock.Frame();
    clock.seq.Start(nullptr, "CoroutineRecord", Record(log, clock, c.seconds));
    for (int i = 0; i < 400 && log.size() < 2; ++i) clock.Frame();
    ASSERT_EQ(log.size(), 2u) << c.seconds;
    EXPECT_EQ(log[1], c.resumeFrame) << c.seconds;
  }
}

Coroutine CountFrames(int& steps) {
  for (;;) {
    ++steps;
    co_await WaitFrame();
  }
}

TEST(CoroutineTest, WaitFrameStepsOncePerFrameAndCancelStopsIt) {
  Clock clock;
  int steps = 0;
  int owner = 0;
  clock.seq.Start(&owner, "CoroutineCount", CountFrames(steps));
  EXPECT_EQ(steps, 1);
  for (int i = 0; i < 5; ++i) clock.Frame();
  EXPECT_EQ(steps, 6);
  clock.seq.CancelOwner(&owner);
  clock.Frame();
  EXPECT_EQ(steps, 6);
  EXPECT_EQ(clock.seq.Count(), 0);
}

// A sequence that starts another: the new one runs its first step at once and
// is not resumed again within the same frame.
TEST(CoroutineTest, SequenceStartedDuringResumeWaitsForNextFrame) {
  Clock clock;
  int childSteps = 0;
  clock.seq.Start(nullptr, "CoroutineStarter", [](Clock& c, int& s) -> Coroutine {
    co_await WaitFrame();
    c.seq.Start(nullptr, "CoroutineCount", CountFrames(s));
  }(clock, childSteps));
  clock.Frame();  // the starter resumes and starts the counter: its first step
  EXPECT_EQ(childSteps, 1);
  clock.Frame();
  EXPECT_EQ(childSteps, 2);
}

TEST(CoroutineTest, SeveralOfTheSameNameRunAtOnce) {
  Clock clock;
  int a = 0, b = 0;
  int owner = 0;
  clock.seq.Start(&owner, "CoroutineCount", CountFrames(a));
  clock.seq.Start(&owner, "CoroutineCount", CountFrames(b));
  EXPECT_EQ(clock.seq.Count(&owner, "CoroutineCount"), 2);
  EXPECT_EQ(clock.seq.Count(&owner, "CoroutineOther"), 0);
  clock.Frame();
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 2);
}

// Stopping by name: only that owner's sequences of that name, never resumed
// again, their frames destroyed; also from inside a running step.
TEST(CoroutineTest, CancelByNameStopsOnlyThoseAndWorksFromInsideAStep) {
  struct Alive {
    int& count;
    explicit Alive(int& c) : count(c) { ++count; }
    ~Alive() { --count; }
  };
  auto counting = [](int& steps, int& alive) -> Coroutine {
    const Alive a(alive);
    for (;;) {
      ++steps;
      co_await WaitFrame();
    }
  };
  Clock clock;
  int owner = 0, other = 0;
  int mine = 0, otherName = 0, otherOwner = 0, alive = 0;
  clock.seq.Start(&owner, "CoroutineCount", counting(mine, alive));
  clock.seq.Start(&owner, "CoroutineOther", counting(otherName, alive));
  clock.seq.Start(&other, "CoroutineCount", counting(otherOwner, alive));
  ASSERT_EQ(alive, 3);
  clock.seq.Cancel(&owner, "CoroutineCount");
  EXPECT_EQ(alive, 2);
  EXPECT_EQ(clock.seq.Count(&owner, "CoroutineCount"), 0);
  clock.Frame();
  EXPECT_EQ(mine, 1);
  EXPECT_EQ(otherName, 2);
  EXPECT_EQ(otherOwner, 2);

  // A step that stops itself and a sibling: neither resumes, both go at the end of the frame.
  int self = 0;
  clock.seq.Start(&owner, "CoroutineSelf", [](Clock& c, int& steps, int* o) -> Coroutine {
    for (;;) {
      co_await WaitFrame();
      ++steps;
      c.seq.Cancel(o, "CoroutineSelf");
      c.seq.Cancel(o, "CoroutineOther");
    }
  }(clock, self, &owner));
  clock.Frame();
  EXPECT_EQ(self, 1);
  EXPECT_EQ(alive, 1);  // only the other owner's counter is left
  EXPECT_EQ(clock.seq.Count(), 1);
  clock.Frame();
  EXPECT_EQ(self, 1);
  EXPECT_EQ(otherOwner, 4);
}

}  // namespace
