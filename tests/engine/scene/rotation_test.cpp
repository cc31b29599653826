#include <gtest/gtest.h>

#include "engine/scene/object.h"
#include "engine/scene/rotation.h"
#include "engine/scene/scene.h"

namespace {

void ExpectVecNear(const glm::vec3& a, const glm::vec3& b, float eps, const char* what) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

TEST(RotationTest, EulerRoundTripsIntoZeroTo360) {
  struct Case {
    glm::vec3 in, out;
  };
  const Case cases[] = {
      {{0, 90, 0}, {0, 90, 0}},
      {{0, 180, 0}, {0, 180, 0}},
      {{0, 180.5f, 0}, {0, 180.5f, 0}},
      {{0, -90, 0}, {0, 270, 0}},
      {{0, 450, 0}, {0, 90, 0}},
      {{30, 45, 60}, {30, 45, 60}},
      {{-30, 10, -20}, {330, 10, 340}},
      {{0, 0, 359.5f}, {0, 0, 359.5f}},
      {{0, -0.01f, 0}, {0, 359.99f, 0}},
  };
  for (const Case& c : cases) {
    const glm::vec3 back = engine::QuatToEuler(engine::EulerToQuat(c.in));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    ExpectVecNear(back, c.out, 2e-3f, "round trip");
  }
  // Exact reads where the game compares angles.
  EXPECT_EQ(engine::QuatToEuler(engine::EulerToQuat({0, 180, 0})).y, 180.0f);
  EXPECT_EQ(engine::QuatToEuler(engine::EulerToQuat({0, 90, 0})).y, 90.0f);
}

TEST(RotationTest, OrderIsZThenXThenY) {
  // Roll 90 about z first takes +x to +y; pitch 90 about x then takes +y to +z;
  // yaw 90 about y then takes +z to +x.
  const glm::quat q = engine::EulerToQuat({90, 90, 90});
  ExpectVecNear(q * glm::vec3(1, 0, 0), {1, 0, 0}, 1e-5f, "x axis");
  // Yaw alone: forward (+z) turns to +x, so (0, 90, 0) faces along the road.
  ExpectVecNear(engine::EulerToQuat({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0}, 1e-6f, "yaw 90 faces +x");
  // Pitch 90 looks down: forward to -y.
  ExpectVecNear(engine::EulerToQuat({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0}, 1e-6f, "pitch 90 looks down");
}

TEST(RotationTest, WrapDegrees) {
  const float cases[][2] = {{0, 0}, {360, 0}, {-1, 359}, {721, 1}, {-360, 0}, {359.75f, 359.75f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(engine::WrapDegrees(c[0]), c[1]) << c[0];
  EXPECT_LT(engine::WrapDegrees(-1e-7f), 360.0f);
}

TEST(RotationTest, LookAtTurnsForwardToTargetWithWorldUp) {
  engine::Scene scene;
  engine::Object& o = scene.CreateObject("Eye");
  o.SetPosition({0, 2, 0});
  o.LookAt({10, 2, 0});
  ExpectVecNear(o.Forward(), {1, 0, 0}, 1e-5f, "forward");
  ExpectVecNear(o.Up(), {0, 1, 0}, 1e-5f, "up");
  ExpectVecNear(o.EulerAngles(), {0, 90, 0}, 1e-3f, "euler");
  o.LookAt({0, 2, -5});
  ExpectVecNear(o.Forward(), {0, 0, -1}, 1e-5f, "forward -z");
  EXPECT_NEAR(o.EulerAngles().y, 180.0f, 1e-3f);
}

}  // namespace
