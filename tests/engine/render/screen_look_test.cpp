// The screen look with real GL: the sky gradient from the background colour,
// the grade that spares vivid renderers, the vignette and faded renderers;
// and all of it in the phone's shader dialect.
#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/render/screen_look.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "render_fixture.h"

namespace {

using engine::MeshShape;
using render_test::ColorDistance;
using render_test::Image;
using render_test::kSky;
using render_test::Rgb;

// Saturation as max minus min channel over max, 0 for black.
float Saturation(const glm::ivec3& p) {
  const int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
  return hi > 0 ? static_cast<float>(hi - lo) / static_cast<float>(hi) : 0.0f;
}

glm::ivec3 Pixel(const glm::vec3& c) {
  return glm::ivec3(glm::round(glm::clamp(c, glm::vec3(0.0f), glm::vec3(1.0f)) * 255.0f));
}

class ScreenLookTest : public render_test::RenderTest {
 protected:
  // A camera level with the horizon, a look on it, and two red cubes side
  // by side: the left one ordinary, the right one vivid.
  engine::ScreenLook& Build() {
    engine::Camera& cam = AddCamera({0.0f, 0.0f, -4.0f}, kSky);
    cam.fog = false;
    auto& look = cam.GetObject().AddComponent<engine::ScreenLook>();
    AddMesh(MeshShape::Cube, {-0.9f, 0.0f, 0.0f}, Rgb(230, 40, 30), nullptr, "Plain");
    AddMesh(MeshShape::Cube, {0.9f, 0.0f, 0.0f}, Rgb(230, 40, 30), nullptr, "Vivid").vivid = true;
    return look;
  }
  glm::ivec3 ScreenOf(const Image& image, const glm::vec3& world) {
    const glm::vec3 p = engine::Camera::Main(GetScene())->WorldToScreenPoint(world, {image.width, image.height});
    return image.At(static_cast<int>(p.x), static_cast<int>(p.y));
  }
};

TEST_F(ScreenLookTest, SkyRunsFromALighterHorizonToADeeperZenith) {
  engine::ScreenLook& look = Build();
  const Image image = Render();
  ASSERT_GT(image.width, 0);
  // The camera looks along the horizon: the middle row is the horizon, the
  // top row 30 degrees up (half the field of view).
  const glm::ivec3 horizon = image.At(270, image.height / 2 - 2);  // between the cubes
  const glm::ivec3 top = image.At(270, 0);
  const glm::vec3 base = glm::vec3(kSky);
  EXPECT_LE(ColorDistance(horizon, Pixel(look.HorizonColor(base))), 8);
  // Higher up the colour moves towards the zenith colour and away from the horizon.
  const glm::ivec3 zenith = Pixel(look.ZenithColor(base));
  EXPECT_LT(ColorDistance(top, zenith), ColorDistance(horizon, zenith));
  EXPECT_GT(ColorDistance(top, horizon), 20);
  // The base stays recognisable: blue above green above red, at both ends.
  for (const glm::ivec3& p : {horizon, top}) {
    EXPECT_GE(p.b, p.g);
    EXPECT_GT(p.g, p.r);
  }
}

TEST_F(ScreenLookTest, GradeDesaturatesAndCoolsAllButVividRenderers) {
  engine::ScreenLook& look = Build();
  const Image normal = Render();
  look.grade = 1.0f;
  const Image grey = Render();
  look.cool = 1.0f;
  const Image graded = Render();
  const glm::vec3 plain(-0.9f, 0.0f, -0.5f), vivid(0.9f, 0.0f, -0.5f);
  const glm::ivec3 plainBefore = ScreenOf(normal, plain), plainGrey = ScreenOf(grey, plain);
  const glm::ivec3 plainAfter = ScreenOf(graded, plain);
  const glm::ivec3 vividBefore = ScreenOf(normal, vivid), vividAfter = ScreenOf(graded, vivid);
  EXPECT_GT(Saturation(plainBefore), 0.6f);
  EXPECT_LT(Saturation(plainGrey), 0.05f) << plainGrey.r << "," << plainGrey.g << "," << plainGrey.b;
  EXPECT_GT(plainAfter.b, plainAfter.r + 15) << "a cool cast";
  EXPECT_LT(Saturation(plainAfter), Saturation(plainBefore) * 0.5f);
  EXPECT_GE(Saturation(vividAfter), Saturation(vividBefore) - 0.02f);
  EXPECT_GE(Saturation(ScreenOf(grey, vivid)), Saturation(vividBefore) - 0.02f);
  EXPECT_GT(vividAfter.r, 150);
  // The sky is graded too: greyer than the ungraded sky.
  EXPECT_LT(Saturation(graded.At(10, 10)), Saturation(normal.At(10, 10)) * 0.6f);
}

TEST_F(ScreenLookTest, VignetteDarkensTheCornersAndRippleBrightensARing) {
  engine::ScreenLook& look = Build();
  const Image normal = Render();
  look.vignette = 1.0f;
  const Image vignetted = Render();
  auto luma = [](const glm::ivec3& p) { return p.r * 299 + p.g * 587 + p.b * 114; };
  EXPECT_LT(luma(vignetted.At(0, 0)), luma(normal.At(0, 0)) * 6 / 10);
  EXPECT_LE(ColorDistance(vignetted.At(270, 300), normal.At(270, 300)), 3) << "the middle is left alone";
  // The ring centred on the plain cube, 0.07 of the height out (ripple 0.05 of
  // its 1.4 heights): on the cube's red face, it shows as a bright band.
  const glm::vec3 c = engine::Camera::Main(GetScene())->WorldToScreenPoint({-0.9f, 0.0f, -0.5f}, {540, 960});
  look.vignette = 0.0f;
  look.ripple = 0.05f;
  look.rippleCentre = {c.x / 540.0f, 1.0f - c.y / 960.0f};
  const Image rippled = Render();
  const int x = static_cast<int>(c.x), onRing = static_cast<int>(c.y) - 67;
  EXPECT_GT(luma(rippled.At(x, onRing)), luma(normal.At(x, onRing)) + 50000);
  EXPECT_LE(ColorDistance(rippled.At(x, static_cast<int>(c.y)), normal.At(x, static_cast<int>(c.y))), 3)
      << "inside the ring nothing changes";
}

TEST_F(ScreenLookTest, FadedRendererShowsWhatIsBehindIt) {
  Build();
  engine::MeshRenderer& wall = AddMesh(MeshShape::Cube, {0.9f, 0.0f, -2.0f}, Rgb(20, 20, 200), nullptr, "Wall");
  const glm::vec3 behind(0.9f, 0.0f, -0.5f);
  const glm::ivec3 hidden = ScreenOf(Render(), behind);
  EXPECT_GT(hidden.b, 90);
  EXPECT_LT(hidden.r, 60);
  wall.fade = 0.3f;
  const glm::ivec3 seen = ScreenOf(Render(), behind);
  EXPECT_GT(seen.r, 100) << "the red cube shows through";
  EXPECT_GT(seen.b, 40) << "with the wall still tinting it";
}

// A faded body of two parts, a yellow band round the near end of a blue
// block, in front of the vivid cube: where the band covers the block, the
// band's near face blends over what lies behind the body as if the block
// were not there. Blending every faded surface would let the block's faces
// inside the band, and the far end beyond it, show through.
TEST_F(ScreenLookTest, AFadedBodyShowsOnlyItsNearestSurface) {
  Build();
  engine::MeshRenderer& band = AddMesh(MeshShape::Cube, {0.3f, 0.0f, -2.0f}, Rgb(240, 200, 20), nullptr, "Band");
  band.GetObject().SetLocalScale({0.8f, 0.8f, 0.4f});
  engine::MeshRenderer& block = AddMesh(MeshShape::Cube, {0.3f, 0.0f, -1.3f}, Rgb(20, 40, 230), nullptr, "Block");
  block.GetObject().SetLocalScale({0.6f, 0.6f, 1.6f});
  band.fade = 0.6f;
  block.fade = 0.6f;
  const glm::vec3 centre(0.3f, 0.0f, -2.2f);  // the band's near face, with the block right behind it
  const glm::ivec3 body = ScreenOf(Render(), centre);
  block.GetObject().SetActive(false);
  const glm::ivec3 bandAlone = ScreenOf(Render(), centre);
  EXPECT_LE(ColorDistance(body, bandAlone), 3)
      << "body " << body.r << "," << body.g << "," << body.b << "; the band alone " << bandAlone.r << "," << bandAlone.g
      << "," << bandAlone.b;
  // The band is still see-through: the red cube behind it shows.
  band.GetObject().SetActive(false);
  const glm::ivec3 nothing = ScreenOf(Render(), centre);
  EXPECT_GT(ColorDistance(bandAlone, nothing), 60);
  EXPECT_GT(bandAlone.r, 150) << "yellow over red";
}

TEST_F(ScreenLookTest, PassesBuildAsGlEs3) {
  ASSERT_TRUE(OpenAsGlEs3());
  EXPECT_NE(Frontend().GlDescription().find("OpenGL ES"), std::string::npos) << Frontend().GlDescription();
  engine::ScreenLook& look = Build();
  look.grade = 1.0f;
  look.vignette = 1.0f;
  look.ripple = 0.3f;
  const Image image = Render();
  ASSERT_GT(image.width, 0);
  EXPECT_GT(ScreenOf(image, {0.9f, 0.0f, -0.5f}).r, 150);
  EXPECT_NE(image.At(0, 0), image.At(270, 10)) << "the vignette drew";
  // Without the ring the vignette has a program of its own.
  look.ripple = -1.0f;
  const Image vignetteAlone = Render();
  look.vignette = 0.0f;
  const Image plain = Render();
  ASSERT_GT(vignetteAlone.width, 0);
  ASSERT_GT(plain.width, 0);
  EXPECT_GT(ColorDistance(vignetteAlone.At(0, 0), plain.At(0, 0)), 100) << "the vignette alone drew";
}

}  // namespace
