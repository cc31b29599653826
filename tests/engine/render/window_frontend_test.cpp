// The window itself: start-up without a display, capture, pacing.
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/app/engine.h"
#include "engine/app/window_frontend.h"
#include "engine/input/input.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "render_fixture.h"

namespace {

// Sets an environment variable for one scope, then puts it back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) {
      had_ = true;
      old_ = old;
    }
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

TEST(WindowFrontendTest, NoDisplayIsAClearErrorNotACrash) {
  struct Case {
    const char* name;
    const char* driver;
    const char* display;
  };
  const Case cases[] = {
      {"a video driver without GL", "dummy", nullptr},
      {"X11 with no X server", "x11", nullptr},
      {"no display at all: SDL's fallback to memory is refused", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv driver("SDL_VIDEODRIVER", c.driver);
    ScopedEnv display("DISPLAY", c.display);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    engine::Scene scene;
    engine::WindowFrontend frontend;
    std::string error;
    ASSERT_FALSE(frontend.Init(scene, engine::EngineSettings{}, &error));
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
    EXPECT_NE(error.find("xvfb-run"), std::string::npos) << error;
    // Whatever was half open is closed: these must all be harmless now.
    frontend.Draw(scene);
    EXPECT_FALSE(frontend.Capture("/tmp/never.png"));
    engine::Input input;
    EXPECT_TRUE(frontend.PumpEvents(input, scene));
  }
}

class WindowTest : public render_test::RenderTest {};

TEST_F(WindowTest, OpensAtTheAskedSizeAndCapturesIt) {
  ASSERT_TRUE(Open(300, 400));
  EXPECT_EQ(Frontend().DrawableSize(), glm::ivec2(300, 400));
  EXPECT_EQ(GetScene().ScreenSize(), glm::ivec2(300, 400));
  EXPECT_FALSE(Frontend().Capture(folder_ + "/early.png"));  // nothing drawn yet
  AddCamera({0, 0, -3}, render_test::Rgb(10, 20, 30));
  const render_test::Image image = Render();
  EXPECT_EQ(image.width, 300);
  EXPECT_EQ(image.height, 400);
  EXPECT_EQ(image.CountNot({10, 20, 30}), 0);
  EXPECT_FALSE(Frontend().Capture("/no/such/folder/x.png"));
}

// Under an opaque fade over the whole screen the 3D frame is not drawn at
// all (only the fade and what lies on it); once the fade lets anything
// through, the scene draws under it again.
TEST_F(WindowTest, NothingIsDrawnUnderAnOpaqueFade) {
  ASSERT_TRUE(Open());
  AddCamera({0.0f, 0.0f, -3.0f}, render_test::Rgb(100, 200, 255));
  AddMesh(engine::MeshShape::Cube, {0.0f, 0.0f, 0.0f}, render_test::Rgb(255, 0, 0));
  engine::Object& canvasObject = GetScene().CreateObject("CanvasFade");
  canvasObject.AddComponent<engine::Canvas>().SetSortingOrder(100);
  engine::Object& fadeObject = GetScene().CreateObject("ImageFade", &canvasObject);
  engine::EnsureRectTransform(fadeObject).sizeDelta = {9999.0f, 9999.0f};
  engine::Image& fade = fadeObject.AddComponent<engine::Image>();
  fade.SetColor(render_test::Rgb(20, 10, 40));

  const render_test::Image covered = Render();
  EXPECT_EQ(covered.CountNot({20, 10, 40}), 0);
  EXPECT_EQ(Frontend().Stats().drawCalls, 1) << "the fade alone";
  EXPECT_EQ(Frontend().Stats().triangles, 0);

  fade.SetColor({20 / 255.0f, 10 / 255.0f, 40 / 255.0f, 0.5f});
  const render_test::Image through = Render();
  EXPECT_GT(Frontend().Stats().drawCalls, 1);
  const glm::ivec3 centre = through.At(270, 480);  // the red cube, half faded
  EXPECT_GT(centre.r, 100) << centre.r << "," << centre.g << "," << centre.b;
  EXPECT_LT(centre.g, 60);
}

TEST_F(WindowTest, PacesToTheTargetRateAndClampsStalls) {
  ASSERT_TRUE(Open(64, 64));
  // Pacing by the clock whatever the display does.
  Frontend().SetVsync(false);
  Frontend().Draw(GetScene());
  Frontend().WaitNextFrame(60);  // the first frame sets the clock
  const auto start = std::chrono::steady_clock::now();
  float total = 0.0f;
  for (int i = 0; i < 12; ++i) {
    Frontend().Draw(GetScene());
    const float dt = Frontend().WaitNextFrame(60);
    EXPECT_GE(dt, 1.0f / 60.0f - 1e-3f);
    total += dt;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(wall, 12.0 / 60.0 - 0.01);
  EXPECT_NEAR(total, wall, 0.02);
  // A long stall reads as at most a third of a second.
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  EXPECT_FLOAT_EQ(Frontend().WaitNextFrame(60), 1.0f / 3.0f);
}

}  // namespace
