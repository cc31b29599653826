// The camera in the real game scene, driven by the real director.
#include <gtest/gtest.h>

#include "camera/cont_camera.h"
#include "director/game_main.h"
#include "engine/render/camera.h"
#include "engine/scene/object.h"
#include "support/game_fixture.h"

namespace camera_test {
namespace {

using game::CAMERA_STATUS;

glm::vec4 Rgb(float r, float g, float b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

void ExpectColour(const glm::vec4& got, const glm::vec4& want, const char* what) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-6f) << what << " channel " << i;
}

TEST(CameraGameTest, TitleOnTheFirstFrameThenPlayAndTimeControl) {
  game::GameFixture g;
  ASSERT_TRUE(g.Ok());
  g.Step();
  game::ContCamera* cam = g.Camera();
  ASSERT_NE(cam, nullptr);
  // The director asked for the title in its start-up; the camera, started
  // before it, took the request in the same frame.
  EXPECT_EQ(cam->status, CAMERA_STATUS::IS_TITLE);
  engine::Camera* view = cam->GetObject().GetComponent<engine::Camera>();
  ASSERT_NE(view, nullptr);
  ExpectColour(view->BackgroundColor(), Rgb(96, 227, 255), "title");
  engine::Object* target = g.Scene().Resolve(cam->target);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->Name(), "CameraTarget");
  ASSERT_NE(target->Parent(), nullptr);
  EXPECT_EQ(target->Parent()->Name(), "Player");
  EXPECT_EQ(cam->GetObject().Parent(), target);
  EXPECT_NE(g.Scene().Resolve(cam->reaper), nullptr);

  ASSERT_TRUE(g.StartRun());
  g.Step();
  EXPECT_EQ(cam->status, CAMERA_STATUS::IS_GAME_MAIN);
  ExpectColour(view->BackgroundColor(), Rgb(96, 227, 255), "play");
  // The ready glide ended at the play view, 10 behind, 5 above, 2.75 aside.
  const glm::vec3 local = cam->GetObject().LocalPosition();
  EXPECT_NEAR(local.x, -10.0f, 0.2f);
  EXPECT_NEAR(local.y, 5.0f, 0.2f);
  EXPECT_NEAR(local.z, -2.75f, 0.2f);

  g.H().PointerDown();
  g.Step();
  EXPECT_TRUE(cam->f_Run);
  EXPECT_TRUE(cam->f_TimeStop);
  ExpectColour(view->BackgroundColor(), Rgb(160, 160, 160), "time control");
  g.H().PointerUp();
  g.Step();
  EXPECT_FALSE(cam->f_Run);
  ExpectColour(view->BackgroundColor(), Rgb(96, 227, 255), "released");
}

// Held through everything, the runner is knocked down until the reaper catches it.
TEST(CameraGameTest, GameOverViewThenTheNextTitleHangsOnTheNewRunner) {
  game::GameFixture::Options options;
  options.autoplay = game::AutoplayMode::Hold;
  game::GameFixture g(options);
  ASSERT_TRUE(g.Ok());
  ASSERT_TRUE(g.StepUntilStatus(game::GAME_STATUS::IS_GAME_OVER, 6000));
  game::ContCamera* cam = g.Camera();
  ASSERT_NE(cam, nullptr);
  g.Step();  // the camera follows in its next frame
  EXPECT_EQ(cam->status, CAMERA_STATUS::IS_GAME_OVER);
  engine::Object* target = g.Scene().Resolve(cam->target);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->Parent(), nullptr);
  g.Step(60);
  EXPECT_EQ(cam->GetObject().LocalPosition(), glm::vec3(9, 4, 0));
  EXPECT_EQ(cam->CoroutineCount("CoroutineGameOver"), 0);

  ASSERT_TRUE(g.StepUntilStatus(game::GAME_STATUS::IS_TITLE, 3000));
  g.Step();
  EXPECT_EQ(cam->status, CAMERA_STATUS::IS_TITLE);
  ASSERT_NE(target->Parent(), nullptr);
  EXPECT_EQ(target->Parent(), g.Scene().Resolve(g.Director().player));
  EXPECT_EQ(cam->GetObject().Parent(), target);
}

}  // namespace
}  // namespace camera_test
