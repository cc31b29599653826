// Fall and push: the delay, the four phases, their curves and the twin.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "obstacle_fixture.h"

namespace obstacles_test {
namespace {

// The driven coordinate: world y for fall, world z for push.
float Driven(const Placed& p, bool push) { return push ? p.body->Position().z : p.body->Position().y; }

engine::Object* Twin(const Placed& p) { return p.obstruction->FindChild("Copy"); }

TEST(CycleTest, HalfwayThroughAOneSecondMove) {
  struct Case {
    const char* name;
    bool push;
    float expected;  // 7 - 6 x (0.75 / 2)^2, and 5 - 4.5 x (0.75 / 2)^3
  };
  const Case cases[] = {{"obs_fall", false, 6.15625f},      {"obs_fall_wide", false, 6.15625f},
                        {"obs_push", true, 4.7626953125f},  {"obs_push_tall", true, 4.7626953125f}};
  for (const Case& c : cases) {
    World w;
    Placed p = w.Place(c.name, {0.0f, 1.0f, 0.5f, 0});
    w.H().Step();                // frame 1: the zero delay begins
    w.H().StepWithDelta(0.5f);  // frame 2: first advance step at T = 0, then T = 0.5
    EXPECT_EQ(Driven(p, c.push), c.push ? 5.0f : 7.0f) << c.name;
    w.H().Step();  // T = 0.5
    EXPECT_EQ(Driven(p, c.push), c.expected) << c.name;
    if (c.push) {
      EXPECT_EQ(Twin(p)->Position().z, -c.expected);
      EXPECT_EQ(Twin(p)->Position().x, p.body->Position().x);
      EXPECT_EQ(Twin(p)->Position().y, p.body->Position().y);
    }
  }
}

// Steps of 0.25 s (exact in binary) after the delay; the driven coordinate per step.
std::vector<float> Trace(const char* name, bool push, Row row, int steps, float dt = 0.25f) {
  World w;
  Placed p = w.Place(name, row);
  w.H().Step();
  std::vector<float> out;
  for (int i = 0; i < steps; ++i) {
    w.H().StepWithDelta(dt);
    out.push_back(Driven(p, push));
  }
  return out;
}

TEST(CycleTest, FullCycleTimesAndCurves) {
  struct Case {
    const char* name;
    bool push;
    float from, to;
  };
  const Case cases[] = {{"obs_fall", false, 7.0f, 1.0f}, {"obs_push", true, 5.0f, 0.5f}};
  for (const Case& c : cases) {
    // M = 2 s, rests of 0.5 s, steps of 0.25 s.
    const std::vector<float> t = Trace(c.name, c.push, {0.0f, 2.0f, 0.5f, 0}, 60);
    // Advance: T = 0 ... 1.75 on steps 0..7, accelerating; step 8 lands exactly.
    EXPECT_EQ(t[0], c.from) << c.name;
    for (int i = 1; i < 8; ++i) {
      const float T = 0.25f * static_cast<float>(i);
      const float q = T * (T + 1.0f) / 6.0f;
      const float progress = c.push ? q * q * q : q * q;
      EXPECT_FLOAT_EQ(t[i], c.from + (c.to - c.from) * progress) << c.name << " step " << i;
      EXPECT_GT(std::fabs(t[i] - t[i - 1]), i > 1 ? std::fabs(t[i - 1] - t[i - 2]) : 0.0f) << "accelerates";
    }
    EXPECT_EQ(t[8], c.to) << c.name;
    // Rest of 0.5 s: 0.25, 0, then below 0 on the third step; all at the end.
    for (int i = 9; i <= 11; ++i) EXPECT_EQ(t[i], c.to) << c.name << " step " << i;
    // Return over 2 x M = 4 s at constant speed: T = 0 ... 3.75 on steps 12..27.
    for (int i = 12; i < 28; ++i) {
      const float T = 0.25f * static_cast<float>(i - 12);
      EXPECT_FLOAT_EQ(t[i], c.to + (c.from - c.to) * T / 4.0f) << c.name << " step " << i;
    }
    EXPECT_EQ(t[28], c.from) << c.name;
    for (int i = 29; i <= 31; ++i) EXPECT_EQ(t[i], c.from) << c.name << " step " << i;
    // And round again, the same way.
    for (int i = 32; i < 60; ++i) EXPECT_EQ(t[i], t[i - 32]) << c.name << " step " << i;
  }
}

TEST(CycleTest, QuarterSecondMovesAtSixtyFramesReturnInTwiceTheTime) {
  // With 1/60 s frames: frames from leaving one end to arriving at the other.
  for (const char* name : {"obs_fall", "obs_push_wide"}) {
    const bool push = std::string(name).find("push") != std::string::npos;
    for (float m : {0.5f, 1.0f, 2.0f}) {
      const std::vector<float> t = Trace(name, push, {0.0f, m, 0.0f, 0}, 600, 1.0f / 60.0f);
      const float from = push ? 5.0f : 7.0f, to = push ? 0.5f : 1.0f;
      int arrive = -1, back = -1, leaveEnd = -1;
      for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        if (arrive < 0 && t[i] == to) arrive = i;
        if (arrive >= 0 && leaveEnd < 0 && t[i] != to) leaveEnd = i;
        if (leaveEnd >= 0 && back < 0 && t[i] == from) back = i;
      }
      ASSERT_GT(back, 0) << name << " " << m;
      const int advance = arrive;               // steps 0 .. arrive
      const int ret = back - (leaveEnd - 1);   // return begins one step before it leaves the end
      EXPECT_NEAR(ret, 2 * advance, 2) << name << " M " << m;
      EXPECT_NEAR(advance, m * 60.0f, 2.0f) << name;
    }
  }
}

TEST(CycleTest, RestsLastWhileIdleTimeStaysAtOrAboveZero) {
  struct Case {
    float param2;
    int restSteps;
  };
  // Steps of 0.25 s: 0 rests one step; 0.25 two (0, then below); 0.5 three.
  const Case cases[] = {{0.0f, 1}, {0.25f, 2}, {0.5f, 3}, {0.6f, 3}};
  for (const Case& c : cases) {
    const std::vector<float> t = Trace("obs_fall", false, {0.0f, 1.0f, c.param2, 0}, 30);
    // Steps in a row at the end position from the landing on.
    size_t i = 0;
    while (i < t.size() && t[i] != 1.0f) ++i;
    int atEnd = 0;
    while (i < t.size() && t[i] == 1.0f) ++atEnd, ++i;
    // The landing step, the rest, and the first return step at T = 0.
    EXPECT_EQ(atEnd, c.restSteps + 2) << c.param2;
  }
}

TEST(CycleTest, ZeroMoveTimeJumpsBetweenTheEndsWithoutDividing) {
  for (const char* name : {"obs_fall", "obs_push"}) {
    const bool push = std::string(name).find("push") != std::string::npos;
    const float from = push ? 5.0f : 7.0f, to = push ? 0.5f : 1.0f;
    const std::vector<float> t = Trace(name, push, {0.0f, 0.0f, 0.0f, 0}, 40, 1.0f / 60.0f);
    // End (landing), rest, start (landing), rest, end ...
    for (size_t i = 0; i < t.size(); ++i) {
      EXPECT_EQ(t[i], (i / 2) % 2 == 0 ? to : from) << name << " step " << i;
    }
  }
}

TEST(CycleTest, DelayIsGameTimeWhileMovesAndRestsFollowTheRate) {
  struct Case {
    const char* name;
    bool push;
  };
  for (const Case& c : {Case{"obs_fall", false}, Case{"obs_push", true}}) {
    int firstMove[3] = {};
    const float rates[3] = {1.0f, 0.25f, 0.0f};
    for (int k = 0; k < 3; ++k) {
      World w;
      Placed p = w.Place(c.name, {1.0f, 1.0f, 0.0f, 0});
      // Park the body away from its rest position to see when the cycle takes it.
      glm::vec3 parked = p.body->Position();
      (c.push ? parked.z : parked.y) = 3.0f;
      p.body->SetPosition(parked);
      p.cont->SubSetTimeRate(rates[k]);
      for (int frame = 1; frame <= 120 && firstMove[k] == 0; ++frame) {
        w.H().Step();
        if (Driven(p, c.push) != 3.0f) firstMove[k] = frame;
      }
    }
    // Started in frame 1, a 1 s wait ends in frame 61 whatever the rate.
    EXPECT_EQ(firstMove[0], 61) << c.name;
    EXPECT_EQ(firstMove[1], 61) << c.name;
    EXPECT_EQ(firstMove[2], 61) << c.name;
  }
  // A held screen during the move makes it take longer: four times at 0.25.
  for (const Case& c : {Case{"obs_fall", false}, Case{"obs_push", true}}) {
    int frames[2] = {};
    for (int k = 0; k < 2; ++k) {
      World w;
      Placed p = w.Place(c.name, {0.0f, 0.5f, 0.0f, 0});
      p.cont->SubSetTimeRate(k == 0 ? 1.0f : 0.25f);
      const float to = c.push ? 0.5f : 1.0f;
      for (int frame = 1; frame <= 400 && frames[k] == 0; ++frame) {
        w.H().Step();
        if (Driven(p, c.push) == to) frames[k] = frame;
      }
    }
    EXPECT_NEAR(frames[1] - 2, 4 * (frames[0] - 2), 4) << c.name;
  }
}

TEST(CycleTest, ZeroRateFreezesARunningPhase) {
  World w;
  Placed p = w.Place("obs_fall", {0.0f, 1.0f, 0.0f, 0});
  w.H().Step(20);
  const float y = p.body->Position().y;
  p.cont->SubSetTimeRate(0.0f);
  w.H().Step();  // this step still places the body by the old timer
  const float held = p.body->Position().y;
  EXPECT_LT(held, y);
  w.H().Step(100);
  EXPECT_EQ(p.body->Position().y, held);
  p.cont->SubSetTimeRate(1.0f);
  w.H().Step(2);
  EXPECT_LT(p.body->Position().y, held);
}

TEST(PushTest, TwinMirrorsTheBodyAtEveryStepRestsIncluded) {
  World w;
  Placed p = w.Place("obs_push", {0.5f, 0.5f, 0.3f, 0});
  engine::Object* twin = Twin(p);
  ASSERT_NE(twin, nullptr);
  const glm::vec3 templatePos = twin->Position();
  w.H().Step(30);  // still in the delay: the twin stays where the template put it
  EXPECT_EQ(twin->Position(), templatePos);
  int resting = 0;
  for (int i = 0; i < 300; ++i) {
    const glm::vec3 before = p.body->Position();
    // Knock the twin away; the next step must put it back.
    twin->SetPosition({0.0f, 20.0f, 20.0f});
    w.H().Step();
    const glm::vec3 b = p.body->Position();
    if (b == before) ++resting;
    EXPECT_EQ(twin->Position().x, b.x) << i;
    EXPECT_EQ(twin->Position().y, b.y) << i;
    EXPECT_EQ(twin->Position().z, -b.z) << i;
  }
  EXPECT_GT(resting, 10);  // the loop covered rests too
}

TEST(PushTest, WithoutItsTwinThePatternStopsAfterTheDelay) {
  World w;
  Placed p = w.Place("obs_push", {0.5f, 1.0f, 0.3f, 0});
  w.S().Remove(*Twin(p));
  w.H().Step();
  EXPECT_EQ(p.cont->CoroutineCount("CoroutinePush"), 1);
  w.H().Step(40);
  EXPECT_EQ(p.cont->CoroutineCount("CoroutinePush"), 0);
  EXPECT_EQ(p.body->Position().z, 5.0f);  // as placed
  EXPECT_EQ(p.cont->status, game::JUMPBALL_STATUS::IS_MOVE);
}

}  // namespace
}  // namespace obstacles_test
