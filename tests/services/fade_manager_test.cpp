// The screen fade: its class-wide state, the overlay it makes, the step's
// clamping and the scene load at the end of a fade-out.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/object.h"
#include "engine/testing/harness.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "services/fade_manager.h"
#include "tests/support/game_fixture.h"

namespace game {
namespace {

class FadeManagerTest : public ::testing::Test {
 protected:
  FadeManagerTest() : h_(Bare()) {}
  static engine::Harness::Options Bare() {
    engine::Harness::Options o = GameHarnessOptions();
    o.loadScene = false;
    return o;
  }
  void SetUp() override {
    FadeManager::ResetClassState();
    h_.GetScene().SetLoader([this](engine::Scene&, int index) {
      loads_.push_back(index);
      loadFrames_.push_back(h_.GetScene().FrameCount());
      return true;
    });
  }
  engine::Scene& S() { return h_.GetScene(); }

  engine::Harness h_;
  std::vector<int> loads_;
  std::vector<int64_t> loadFrames_;
};

TEST_F(FadeManagerTest, InitMakesAFullScreenOverlayOnTop) {
  FadeManager::FadeIn(S());
  engine::Object* canvasObject = S().Find("CanvasFade");
  ASSERT_NE(canvasObject, nullptr);
  engine::Object* image = canvasObject->FindChild("ImageFade");
  ASSERT_NE(image, nullptr);
  auto* canvas = canvasObject->GetComponent<engine::Canvas>();
  ASSERT_EQ(canvas, FadeManager::fadeCanvas);
  EXPECT_EQ(image->GetComponent<engine::Image>(), FadeManager::fadeImage);
  EXPECT_NE(canvasObject->GetComponent<FadeManager>(), nullptr);
  EXPECT_EQ(canvas->SortingOrder(), 100);
  EXPECT_TRUE(canvas->CatchesTouches());
  EXPECT_EQ(canvas->renderMode, engine::CanvasRenderMode::Overlay);
  engine::ScreenRect rect;
  ASSERT_TRUE(engine::ElementScreenRect(*image, S().ScreenSize(), rect));
  EXPECT_LE(rect.min.x, 0.0f);
  EXPECT_LE(rect.min.y, 0.0f);
  EXPECT_GE(rect.max.x, 540.0f);
  EXPECT_GE(rect.max.y, 960.0f);
  // Black and opaque until the first step.
  EXPECT_EQ(FadeManager::fadeImage->Color(), glm::vec4(0, 0, 0, 1));
  // A second request reuses the overlay.
  FadeManager::FadeIn(S());
  h_.Step();
  std::vector<engine::Canvas*> canvases;
  for (engine::Object* root : S().Roots()) root->GetComponentsInChildren(canvases);
  EXPECT_EQ(canvases.size(), 1u);
}

TEST_F(FadeManagerTest, FirstFadeInEndsAtItsFirstStep) {
  FadeManager::FadeIn(S());
  EXPECT_TRUE(FadeManager::fadeCanvas->Enabled());
  h_.Step();
  EXPECT_FALSE(FadeManager::isFadeIn);
  EXPECT_EQ(FadeManager::alpha, 0.0f);
  EXPECT_FALSE(FadeManager::fadeCanvas->Enabled());
  EXPECT_EQ(FadeManager::fadeImage->Color(), glm::vec4(0, 0, 0, 0));
}

TEST_F(FadeManagerTest, FadeOutLoadsTheSceneAfterHalfASecond) {
  FadeManager::FadeOut(S(), 0);
  EXPECT_EQ(FadeManager::fadeImage->Color(), glm::vec4(0, 0, 0, 0));
  EXPECT_TRUE(FadeManager::fadeCanvas->Enabled());
  h_.Step(15);
  EXPECT_NEAR(FadeManager::alpha, 0.5f, 1e-4f);
  EXPECT_NEAR(FadeManager::fadeImage->Color().a, 0.5f, 1e-4f);
  EXPECT_TRUE(loads_.empty());
  h_.Step(20);
  ASSERT_EQ(loads_.size(), 1u);
  EXPECT_EQ(loads_[0], 0);
  // About half a second: 30 frames, or 31 where the float sum falls short.
  EXPECT_GE(loadFrames_[0], 30);
  EXPECT_LE(loadFrames_[0], 31);
  EXPECT_EQ(FadeManager::alpha, 1.0f);
  EXPECT_FALSE(FadeManager::isFadeOut);
  // The overlay went with the scene; the class-wide values stayed.
  EXPECT_EQ(S().Find("CanvasFade"), nullptr);
  EXPECT_EQ(FadeManager::fadeImage, nullptr);
  EXPECT_EQ(FadeManager::fadeCanvas, nullptr);

  // The next scene's fade-in makes a new overlay and fades from black.
  FadeManager::FadeIn(S());
  ASSERT_NE(S().Find("CanvasFade"), nullptr);
  h_.Step(15);
  EXPECT_NEAR(FadeManager::alpha, 0.5f, 1e-4f);
  EXPECT_TRUE(FadeManager::fadeCanvas->Enabled());
  ASSERT_TRUE(h_.StepUntil([] { return !FadeManager::isFadeIn; }, 20));
  EXPECT_EQ(FadeManager::alpha, 0.0f);
  EXPECT_FALSE(FadeManager::fadeCanvas->Enabled());
}

TEST_F(FadeManagerTest, ALongFrameFinishesAFadeClamped) {
  struct Case {
    const char* name;
    bool fadeOut;
    float startAlpha, dt;
    float alpha;
  } cases[] = {
      {"fade-out in one long frame", true, 0.0f, 0.8f, 1.0f},
      {"fade-in in one long frame", false, 1.0f, 0.8f, 0.0f},
      {"fade-in just past its end", false, 0.01f, 1.0f / 60.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    loads_.clear();
    FadeManager::alpha = c.startAlpha;
    if (c.fadeOut) {
      FadeManager::FadeOut(S(), 2);
    } else {
      FadeManager::FadeIn(S());
    }
    h_.StepWithDelta(c.dt);
    EXPECT_EQ(FadeManager::alpha, c.alpha);
    EXPECT_FALSE(FadeManager::isFadeIn);
    EXPECT_FALSE(FadeManager::isFadeOut);
    EXPECT_EQ(loads_, c.fadeOut ? std::vector<int>{2} : std::vector<int>{});
  }
}

TEST_F(FadeManagerTest, AFadeOutWaitsForTheFadeInToEnd) {
  FadeManager::alpha = 1.0f;  // as after a fade-out
  FadeManager::FadeIn(S());
  h_.Step(10);
  FadeManager::FadeOut(S(), 0);
  EXPECT_TRUE(FadeManager::isFadeIn);
  EXPECT_TRUE(FadeManager::isFadeOut);
  // The fade-in runs on to 0, then the fade-out climbs back to 1.
  ASSERT_TRUE(h_.StepUntil([] { return !FadeManager::isFadeIn; }, 30));
  EXPECT_EQ(FadeManager::alpha, 0.0f);
  EXPECT_TRUE(FadeManager::isFadeOut);
  EXPECT_TRUE(loads_.empty());
  // The ended fade-in disabled the canvas: the fade-out climbs unseen.
  EXPECT_FALSE(FadeManager::fadeCanvas->Enabled());
  ASSERT_TRUE(h_.StepUntil([this] { return !loads_.empty(); }, 40));
  EXPECT_EQ(FadeManager::alpha, 1.0f);
}

TEST_F(FadeManagerTest, TheEnabledOverlayCatchesTouches) {
  // A button on an ordinary canvas below the overlay.
  engine::Object& ui = S().CreateObject("Canvas_Title");
  ui.AddComponent<engine::Canvas>().SetSortingOrder(1);
  engine::Object& buttonObject = S().CreateObject("Button_Start", &ui);
  engine::EnsureRectTransform(buttonObject).sizeDelta = {300, 120};
  buttonObject.AddComponent<engine::Image>();
  engine::Button& button = buttonObject.AddComponent<engine::Button>();
  h_.Step();
  EXPECT_TRUE(engine::ButtonClickable(S(), "Button_Start"));

  FadeManager::FadeOut(S(), 0);
  EXPECT_FALSE(engine::ButtonClickable(S(), "Button_Start"));
  glm::vec2 centre;
  ASSERT_TRUE(engine::FindButtonCenter(S(), "Button_Start", centre));
  h_.MovePointer(centre.x, centre.y);
  h_.Tap();
  h_.Step();
  EXPECT_EQ(button.ClickCount(), 0);
  // Once a fade-in has ended the canvas is off and touches pass again.
  FadeManager::isFadeOut = false;
  FadeManager::FadeIn(S());
  h_.Step();
  EXPECT_TRUE(engine::ButtonClickable(S(), "Button_Start"));
}

}  // namespace
}  // namespace game
