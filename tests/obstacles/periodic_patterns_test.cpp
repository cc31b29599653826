// Swing, jump and roll: poses, mirror, time rate and body spin.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "obstacle_fixture.h"

namespace obstacles_test {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

TEST(SwingTest, ZeroSpeedKeepsThePivotStillWhileTheBodySpins) {
  for (const char* name : {"obs_swing", "obs_swing_axe"}) {
    World w;
    // With speed 0 the phase stays 0 whatever the start, so neither the 0.4 s start nor the 45
    // degree amplitude may show in the pivot.
    Placed p = w.Place(name, {0.4f, 0.0f, 45.0f, 0});
    std::vector<float> spin;
    for (int i = 0; i < 90; ++i) {
      w.H().Step();
      const glm::vec3 e = p.obstruction->EulerAngles();
      EXPECT_EQ(e, glm::vec3(0.0f)) << name << " frame " << i + 1;
      spin.push_back(p.cont->bodyAngle.y);
      EXPECT_EQ(p.cont->bodyAngle.x, 0.0f);
      EXPECT_EQ(p.cont->bodyAngle.z, 0.0f);
    }
    // The body turns about its local y by the same 1 or 2 degrees every frame.
    const float r = spin[1] - spin[0];
    EXPECT_TRUE(r == 1.0f || r == 2.0f) << r;
    // The tolerance is needed because the angle is read back from the body's rotation, while
    // bodyAngle is the running sum the pattern keeps.
    EXPECT_NEAR(p.body->LocalEulerAngles().y, spin.back(), 1e-3f) << name;
  }
}

TEST(SwingTest, StartAtAQuarterPeriodBeginsAtFullAmplitude) {
  struct Case {
    float param1, param2;
  };
  const Case cases[] = {{1.0f, 30.0f}, {2.5f, 45.0f}, {0.5f, 60.0f}, {4.0f, 20.0f}};
  for (const Case& c : cases) {
    World w;
    // The speed is in radians per second and the angle follows a sine. For speed 2.5 the start is
    // pi / 5, about 0.628 s, which gives a phase of pi / 2 and so the full 45 degrees in the first
    // frame.
    Placed p = w.Place("obs_swing", {kPi / (2.0f * c.param1), c.param1, c.param2, 0});
    w.H().Step();
    EXPECT_NEAR(SwingAngle(p), c.param2, 1e-3f) << c.param1;
    // From there it only swings back.
    for (int i = 0; i < 20; ++i) {
      // Twenty frames are a third of a second, at most 1.33 radians at speed 4, so no case gets
      // round to its peak again. The slowest case, speed 0.5 at 60 degrees, drops only about 0.002
      // degrees in its first step.
      w.H().Step();
      EXPECT_LT(SwingAngle(p), c.param2) << c.param1;
    }
  }
}

TEST(SwingTest, StaysWithinItsAmplitudeAndHangsToTheRoad) {
  World w;
  Placed p = w.Place("obs_swing", {0.0f, 2.0f, 50.0f, 0});
  float lo = 0.0f, hi = 0.0f, lowestBody = 100.0f;
  for (int i = 0; i < 400; ++i) {
    w.H().Step();
    lo = std::min(lo, SwingAngle(p));
    hi = std::max(hi, SwingAngle(p));
    lowestBody = std::min(lowestBody, p.body->Position().y);
  }
  // At speed 2 a full swing takes about 188 frames, so 400 frames pass both ends twice. A frame
  // may miss the peak by up to 1/60 radian, which costs about 0.007 degrees of the 50 and fits the
  // tolerance.
  EXPECT_NEAR(hi, 50.0f, 0.05f);
  EXPECT_NEAR(lo, -50.0f, 0.05f);
  // At the bottom of its arc the bob passes just above the road (top at 0.5).
  EXPECT_GT(lowestBody, 0.5f);
  EXPECT_LT(lowestBody, 2.0f);
}

// Frames between successive sign changes of the swing angle.
std::vector<int> HalfPeriods(float rate) {
  World w;
  // A quarter frame of clock ahead, so no crossing falls on a frame at rate 1 or 0.5.
  Placed p = w.Place("obs_swing", {1.0f / 240.0f, 2.0f * kPi, 40.0f, 0});
  p.cont->SubSetTimeRate(rate);
  std::vector<int> crossings;
  float prev = 0.0f;
  for (int frame = 1; frame <= 400; ++frame) {
    w.H().Step();
    const float a = SwingAngle(p);
    // In frame 1 prev is only the initial 0, not a measured angle, so no crossing is counted
    // there.
    if (frame > 1 && (a > 0.0f) != (prev > 0.0f)) crossings.push_back(frame);
    prev = a;
  }
  std::vector<int> gaps;
  // Only distances between two crossings are kept, so the shorter stretch before the first one is
  // left out. Fewer than two crossings give an empty result.
  for (size_t i = 1; i < crossings.size(); ++i) gaps.push_back(crossings[i] - crossings[i - 1]);
  return gaps;
}

TEST(SwingTest, HalfTimeRateDoublesThePeriodAndHalvesTheSpin) {
  // A period of 1 s of pattern clock: 60 frames at rate 1, 120 at rate 0.5.
  const std::vector<int> full = HalfPeriods(1.0f);
  const std::vector<int> half = HalfPeriods(0.5f);
  // These size checks keep the loops below from passing on empty lists. In 400 frames rate 1 gives
  // 12 gaps and rate 0.5 gives 5.
  ASSERT_GE(full.size(), 4u);
  ASSERT_GE(half.size(), 2u);
  for (int g : full) EXPECT_EQ(g, 30);
  for (int g : half) EXPECT_EQ(g, 60);

  // Same seed, same drawn spin: per frame it halves.
  float step[2];
  for (int k = 0; k < 2; ++k) {
    World w;
    Placed p = w.Place("obs_swing", {0.0f, 1.0f, 30.0f, 0});
    p.cont->SubSetTimeRate(k == 0 ? 1.0f : 0.5f);
    w.H().Step();
    // Taking the difference of two frames removes the angle the body started from and leaves the
    // spin per frame.
    const float before = p.cont->bodyAngle.y;
    w.H().Step();
    step[k] = p.cont->bodyAngle.y - before;
  }
  EXPECT_TRUE(step[0] == 1.0f || step[0] == 2.0f) << step[0];
  EXPECT_EQ(step[1], step[0] * 0.5f);
}

TEST(SwingTest, ChangingTheRateMidSwingChangesSpeedWithoutAJump) {
  World w;
  Placed p = w.Place("obs_swing", {0.0f, 1.5f, 40.0f, 0});
  w.H().Step(20);
  float prev = SwingAngle(p);
  w.H().Step();
  const float fullStep = SwingAngle(p) - prev;
  prev = SwingAngle(p);
  // The rate must scale each clock step, not the total time. The phase is 1.5 x 20/60 = 0.5 here;
  // multiplying all elapsed time by the new rate would throw it back to about 0.13.
  p.cont->SubSetTimeRate(0.25f);
  w.H().Step();
  const float slowStep = SwingAngle(p) - prev;
  // A quarter of the clock step, close to a quarter of the angle step.
  EXPECT_NEAR(slowStep, fullStep * 0.25f, std::fabs(fullStep) * 0.05f);
  prev = SwingAngle(p);
  p.cont->SubSetTimeRate(0.0f);
  // Both values are read after the last slow frame, so at rate 0 they must stay exactly equal: the
  // swing clock and the spin stop together.
  const float angle = p.cont->bodyAngle.y;
  w.H().Step(10);
  EXPECT_EQ(SwingAngle(p), prev);
  EXPECT_EQ(p.cont->bodyAngle.y, angle);
}

TEST(MirrorTest, JumpIgnoresIt) {
  const Row rows[] = {{0.0f, 3.0f, 2.0f, 0}, {0.7f, 2.0f, 1.0f, 0}, {0.1f, -1.5f, 2.5f, 0}};
  for (const char* name : {"obs_jump", "obs_jump_big"}) {
    for (const Row& row : rows) {
      // Same seed for both runs, so both draw the same spin.
      World fwd, back;
      Row mirrored = row;
      mirrored.mirror = 1;
      Placed a = fwd.Place(name, row);
      Placed b = back.Place(name, mirrored);
      for (int i = 0; i < 120; ++i) {
        fwd.H().Step();
        back.H().Step();
        // Both runs do the same arithmetic, so positions must match exactly. ASSERT ends the test
        // at the first frame that differs instead of reporting every later one.
        ASSERT_EQ(a.body->Position(), b.body->Position()) << name << " frame " << i + 1;
        ASSERT_EQ(a.cont->bodyAngle, b.cont->bodyAngle) << name;
      }
    }
  }
}

TEST(MirrorTest, BackwardsRollFromZeroMirrorsTheForwardRoll) {
  for (const char* name : {"obs_roll", "obs_roll_cube"}) {
    World fwd, back;
    Placed a = fwd.Place(name, {0.0f, 2.0f, 2.5f, 0});
    Placed b = back.Place(name, {0.0f, 2.0f, 2.5f, 1});
    const float cy = a.body->Parent()->Position().y;
    for (int i = 0; i < 150; ++i) {
      fwd.H().Step();
      back.H().Step();
      // Reversing the direction flips the sine that gives the height and leaves the cosine that
      // gives z. When the forward body is 2.5 above the centre, the backward one is 2.5 below it
      // at the same z.
      EXPECT_NEAR(a.body->Position().y - cy, cy - b.body->Position().y, 1e-4f) << name << " frame " << i + 1;
      EXPECT_NEAR(a.body->Position().z, b.body->Position().z, 1e-4f) << name;
    }
  }
}

TEST(MirrorTest, BackwardsSwingFromZeroMirrorsTheForwardSwing) {
  for (float speed : {1.0f, 2.5f}) {
    World fwd, back;
    Placed a = fwd.Place("obs_swing", {0.0f, speed, 40.0f, 0});
    Placed b = back.Place("obs_swing", {0.0f, speed, 40.0f, 1});
    for (int i = 0; i < 150; ++i) {
      fwd.H().Step();
      back.H().Step();
      EXPECT_NEAR(SwingAngle(a), -SwingAngle(b), 1e-3f) << "frame " << i + 1;
    }
    // Two swings standing at 0 would pass the mirror check too. After 150 frames the angle is
    // about 24.5 degrees at speed 1 and about -3 at speed 2.5, so this proves that they moved.
    EXPECT_GT(std::fabs(SwingAngle(a)), 1.0f);
  }
}

TEST(JumpTest, NeverBelowItsFloorAndReachesItsHeight) {
  struct Case {
    const char* name;
    Row row;
  };
  const Case cases[] = {
      {"obs_jump", {0.0f, 3.0f, 2.0f, 0}},
      {"obs_jump_cube", {0.4f, 2.0f, 3.0f, 1}},
      {"obs_jump_big", {0.0f, -2.5f, 1.5f, 0}},  // negative speed
      {"obs_jump", {0.2f, 4.0f, -2.0f, 0}},      // negative height bounces upwards too
  };
  for (const Case& c : cases) {
    World w;
    Placed p = w.Place(c.name, c.row);
    const float x = p.body->Position().x, z = p.body->Position().z;
    w.H().Step();
    // Only a start of 0 puts the first frame exactly on the floor height of 1.5; the other rows
    // begin partway through a bounce.
    if (c.row.start == 0.0f) {
      EXPECT_EQ(p.body->Position().y, 1.5f) << c.name;
    }
    float hi = 0.0f;
    for (int i = 0; i < 300; ++i) {
      w.H().Step();
      const glm::vec3 pos = p.body->Position();
      EXPECT_GE(pos.y, 1.5f) << c.name << " frame " << i + 2;
      EXPECT_EQ(pos.x, x);
      EXPECT_EQ(pos.z, z);
      hi = std::max(hi, pos.y);
    }
    // The height is the floor plus the size of the sine term, so a param2 of -2 peaks at 3.5 just
    // as 2 does. At the slowest speed, 2, the 300 frames cover 10 radians, and a peak comes every
    // pi.
    EXPECT_NEAR(hi, 1.5f + std::fabs(c.row.param2), 0.01f) << c.name;
  }
}

TEST(JumpTest, SpinsAboutXAndZOnly) {
  World w;
  Placed p = w.Place("obs_jump_cube", {0.0f, 3.0f, 2.0f, 0});
  w.H().Step();
  const glm::vec3 first = p.cont->bodyAngle;
  w.H().Step();
  const glm::vec3 d = p.cont->bodyAngle - first;
  // The x and z steps are checked separately because they need not be equal.
  EXPECT_TRUE(d.x == 1.0f || d.x == 2.0f) << d.x;
  EXPECT_EQ(d.y, 0.0f);
  EXPECT_TRUE(d.z == 1.0f || d.z == 2.0f) << d.z;
}

TEST(RollTest, CirclesItsCentreAcrossTheRoad) {
  struct Case {
    const char* name;
    int mirror;
    float dy;  // sign of the first vertical move
  };
  const Case cases[] = {{"obs_roll", 0, 1.0f}, {"obs_roll", 1, -1.0f}, {"obs_roll_big", 0, 1.0f},
                        {"obs_roll_cube", 1, -1.0f}};
  for (const Case& c : cases) {
    World w;
    const float radius = 2.0f;
    Placed p = w.Place(c.name, {0.0f, 2.0f, radius, c.mirror});
    const float x = p.body->Position().x;
    w.H().Step();
    // The body's parent marks the centre of the circle, and the obstacle's x is the axis the body
    // turns around.
    const glm::vec3 centre = p.body->Parent()->Position();
    // At clock 0 the body sits radius towards +z from the centre, at its height.
    const glm::vec3 first = p.body->Position();
    EXPECT_NEAR(first.y, centre.y, 1e-5f) << c.name;
    EXPECT_NEAR(first.z, centre.z + radius, 1e-5f) << c.name;
    w.H().Step();
    const glm::vec3 second = p.body->Position();
    // Multiplying by dy turns both directions into one check: the height changes by about 0.067 in
    // this frame, up when forward and down when mirrored.
    EXPECT_GT((second.y - first.y) * c.dy, 0.0f) << c.name;
    // The body starts at its largest z, so either direction lowers it, here by about 0.001.
    EXPECT_LT(second.z, first.z) << c.name;  // z decreases either way
    for (int i = 0; i < 200; ++i) {
      w.H().Step();
      const glm::vec3 pos = p.body->Position();
      // The 201 clock steps at speed 2 make about 6.7 radians, a little more than a full circle,
      // so the radius is checked all the way round.
      EXPECT_NEAR(glm::length(pos - glm::vec3(x, centre.y, centre.z)), radius, 1e-4f) << c.name;
      EXPECT_NEAR(pos.x, x, 1e-5f);
    }
  }
}

TEST(BodySpinTest, WrapsPastThreeSixty) {
  struct Case {
    const char* name;
    glm::vec3 startAngle;  // the body's local rotation before the first frame
    int axis;
  };
  const Case cases[] = {{"obs_swing", {0.0f, 359.0f, 0.0f}, 1}, {"obs_roll", {0.0f, 0.0f, 358.0f}, 2}};
  for (const Case& c : cases) {
    World w;
    Placed p = w.Place(c.name, {0.0f, 1.0f, 2.0f, 0});
    // The pattern takes its starting spin from the body's rotation in its first frame, so this
    // must be set before any step.
    p.body->SetLocalEulerAngles(c.startAngle);
    w.H().Step();
    const float a1 = p.cont->bodyAngle[c.axis];
    // Recovers the drawn step even if the first frame has already wrapped. From 359 a step of 2
    // gives 1, and 1 + 360 - 359 = 2; a step of 1 gives 360, which has not wrapped, and 360 - 359
    // = 1.
    const float r = a1 > 300.0f ? a1 - c.startAngle[c.axis] : a1 + 360.0f - c.startAngle[c.axis];
    ASSERT_TRUE(r == 1.0f || r == 2.0f) << c.name << " " << a1;
    float expected = c.startAngle[c.axis];
    for (int i = 0; i < 5; ++i) {
      // The first pass checks the frame already stepped above, so only later passes step.
      if (i > 0) w.H().Step();
      expected += r;
      // The comparison is strict, so exactly 360 is kept and the wrap comes one step later: 358
      // with step 1 runs 359, 360, 1, 2, 3.
      if (expected > 360.0f) expected -= 360.0f;
      EXPECT_EQ(p.cont->bodyAngle[c.axis], expected) << c.name << " step " << i;
      EXPECT_LE(p.cont->bodyAngle[c.axis], 360.0f);
    }
    // Past the wrap it goes on from a small angle, not from above 360.
    EXPECT_LT(p.cont->bodyAngle[c.axis], 10.0f) << c.name;
  }
}

}  // namespace
}  // namespace obstacles_test
