// Drawing with real GL: pixels of captured frames.
#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/render/directional_light.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "render_fixture.h"

namespace {

using engine::MeshShape;
using render_test::ColorDistance;
using render_test::Image;
using render_test::kSky;
using render_test::kSkyPixel;
using render_test::Rgb;

bool Reddish(const glm::ivec3& p) { return p.r > 120 && p.g < 60 && p.b < 60; }

class RendererTest : public render_test::RenderTest {};

TEST_F(RendererTest, BackgroundAndRedCube) {
  // Once unlit by any sun, once with the sun and its shadow map in play.
  for (bool withSun : {false, true}) {
    SCOPED_TRACE(withSun ? "with a sun" : "ambient only");
    if (withSun) {
      engine::Object& sun = GetScene().CreateObject("Sun");
      sun.SetLocalEulerAngles({50.0f, 30.0f, 0.0f});
      sun.AddComponent<engine::DirectionalLight>();
    } else {
      AddCamera({0.0f, 0.0f, -3.0f}, kSky);
      AddMesh(MeshShape::Cube, {0.0f, 0.0f, 0.0f}, Rgb(255, 0, 0));
    }
    const Image image = Render();
    ASSERT_EQ(image.width, 540);
    ASSERT_EQ(image.height, 960);
    for (const glm::ivec2 corner : {glm::ivec2(0, 0), glm::ivec2(539, 0), glm::ivec2(0, 959), glm::ivec2(539, 959)}) {
      EXPECT_EQ(image.At(corner.x, corner.y), kSkyPixel) << "corner " << corner.x << "," << corner.y;
    }
    const glm::ivec3 centre = image.At(270, 480);
    EXPECT_TRUE(Reddish(centre)) << centre.r << "," << centre.g << "," << centre.b;
  }
}

TEST_F(RendererTest, LeftHandedAxesOnScreen) {
  // Looking down +z: +x lands on the right of the screen, +y at the top.
  AddCamera({0.0f, 0.0f, -10.0f}, kSky);
  AddMesh(MeshShape::Cube, {3.0f, 0.0f, 0.0f}, Rgb(0, 255, 0), nullptr, "Right");
  AddMesh(MeshShape::Cube, {0.0f, 4.0f, 0.0f}, Rgb(0, 0, 255), nullptr, "Up");
  const Image image = Render();
  ASSERT_GT(image.width, 0);
  const engine::Camera* cam = engine::Camera::Main(GetScene());
  ASSERT_NE(cam, nullptr);
  const glm::vec3 right = cam->WorldToScreenPoint({3.0f, 0.0f, 0.0f}, {image.width, image.height});
  const glm::vec3 up = cam->WorldToScreenPoint({0.0f, 4.0f, 0.0f}, {image.width, image.height});
  EXPECT_GT(right.x, image.width * 0.6f);
  EXPECT_LT(up.y, image.height * 0.4f);
  const glm::ivec3 r = image.At(static_cast<int>(right.x), static_cast<int>(right.y));
  const glm::ivec3 u = image.At(static_cast<int>(up.x), static_cast<int>(up.y));
  EXPECT_TRUE(r.g > 120 && r.r < 60 && r.b < 60) << r.r << "," << r.g << "," << r.b;
  EXPECT_TRUE(u.b > 120 && u.r < 60 && u.g < 60) << u.r << "," << u.g << "," << u.b;
  // Mirror images of both points must be plain sky.
  EXPECT_EQ(image.At(image.width - 1 - static_cast<int>(right.x), static_cast<int>(right.y)), kSkyPixel);
  EXPECT_EQ(image.At(static_cast<int>(up.x), image.height - 1 - static_cast<int>(up.y)), kSkyPixel);
}

TEST_F(RendererTest, HiddenObjectsDrawNothing) {
  ASSERT_TRUE(Open());
  struct Case {
    const char* name;
    void (*hide)(engine::Object& parent, engine::Object& cube);
  };
  const Case cases[] = {
      {"object hidden", [](engine::Object&, engine::Object& cube) { cube.SetActive(false); }},
      {"parent hidden", [](engine::Object& parent, engine::Object&) { parent.SetActive(false); }},
      {"renderer disabled",
       [](engine::Object&, engine::Object& cube) { cube.GetComponent<engine::MeshRenderer>()->SetEnabled(false); }},
  };
  AddCamera({0.0f, 0.0f, -3.0f}, kSky);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Object& parent = GetScene().CreateObject("Parent");
    engine::Object& cube = AddMesh(MeshShape::Cube, {0.0f, 0.0f, 0.0f}, Rgb(255, 0, 0), &parent).GetObject();
    c.hide(parent, cube);
    const Image image = Render();
    EXPECT_EQ(image.CountNot(kSkyPixel), 0);
    EXPECT_EQ(Frontend().Stats().drawCalls, 0);
    GetScene().Remove(parent);
  }
  // Shown again, the same cube draws.
  AddMesh(MeshShape::Cube, {0.0f, 0.0f, 0.0f}, Rgb(255, 0, 0));
  EXPECT_TRUE(Reddish(Render().At(270, 480)));
}

TEST_F(RendererTest, SharedMeshesAreOneInstancedDraw) {
  ASSERT_TRUE(Open());
  // 512 road-like blocks, red and blue alternating, in front of the camera.
  AddCamera({0.0f, 24.0f, -30.0f}, kSky, {35.0f, 0.0f, 0.0f});
  engine::Object& road = GetScene().CreateObject("Road");
  for (int i = 0; i < 512; ++i) {
    const int col = i % 16, row = i / 16;
    const glm::vec4 color = (col + row) % 2 == 0 ? Rgb(255, 0, 0) : Rgb(0, 0, 255);
    AddMesh(MeshShape::Cube, {col * 1.0f - 8.0f, 0.0f, row * 1.0f}, color, &road, "Block");
  }
  const Image image = Render();
  const engine::RenderStats& stats = Frontend().Stats();
  EXPECT_EQ(stats.drawCalls, 1);
  EXPECT_EQ(stats.instances, 512);
  EXPECT_EQ(stats.triangles, 512 * 12);
  int red = 0, blue = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const glm::ivec3 p = image.At(x, y);
      red += (p.r > 120 && p.g < 60 && p.b < 60) ? 1 : 0;
      blue += (p.b > 120 && p.r < 60 && p.g < 60) ? 1 : 0;
    }
  }
  EXPECT_GT(red, 2000);
  EXPECT_GT(blue, 2000);

  // With a sun the shadow pass adds one draw for the casters, no more.
  engine::Object& sun = GetScene().CreateObject("Sun");
  sun.SetLocalEulerAngles({50.0f, 30.0f, 0.0f});
  sun.AddComponent<engine::DirectionalLight>();
  Render();
  EXPECT_EQ(Frontend().Stats().drawCalls, 2);
  EXPECT_EQ(Frontend().Stats().shadowDrawCalls, 1);
}

TEST_F(RendererTest, FogTintsFarObjectsTowardsTheBackground) {
  engine::Camera& cam = AddCamera({0.0f, 0.0f, 0.0f}, kSky);
  cam.fogStart = 20.0f;
  cam.fogEnd = 200.0f;
  // A near cube on the left, a far one (big enough to see) on the right.
  AddMesh(MeshShape::Cube, {-1.2f, 0.0f, 6.0f}, Rgb(255, 0, 0), nullptr, "Near");
  engine::Object& far = AddMesh(MeshShape::Cube, {24.0f, 0.0f, 120.0f}, Rgb(255, 0, 0), nullptr, "Far").GetObject();
  far.SetLocalScale(glm::vec3(20.0f));
  const glm::ivec2 size(540, 960);
  ASSERT_TRUE(Open());
  const glm::vec3 nearPixel = cam.WorldToScreenPoint({-1.2f, 0.0f, 5.5f}, size);
  const glm::vec3 farPixel = cam.WorldToScreenPoint({24.0f, 0.0f, 110.0f}, size);

  const Image fogged = Render();
  cam.fog = false;
  const Image clear = Render();
  const glm::ivec3 nearFog = fogged.At(static_cast<int>(nearPixel.x), static_cast<int>(nearPixel.y));
  const glm::ivec3 nearClear = clear.At(static_cast<int>(nearPixel.x), static_cast<int>(nearPixel.y));
  const glm::ivec3 farFog = fogged.At(static_cast<int>(farPixel.x), static_cast<int>(farPixel.y));
  const glm::ivec3 farClear = clear.At(static_cast<int>(farPixel.x), static_cast<int>(farPixel.y));
  // Inside fogStart nothing changes; far away the colour moves most of the
  // way to the sky (about (110 - 20) / 180 of it).
  EXPECT_LE(ColorDistance(nearFog, nearClear), 1);
  EXPECT_TRUE(Reddish(farClear));
  EXPECT_LT(ColorDistance(farFog, kSkyPixel), ColorDistance(farClear, kSkyPixel) * 0.7);
  EXPECT_GT(farFog.g, farClear.g + 60);
}

TEST_F(RendererTest, UiCameraDrawsItsChildrenOverTheWorld) {
  ASSERT_TRUE(Open());
  // The world: a red wall right in front of the main camera.
  AddCamera({0.0f, 0.0f, 0.0f}, kSky);
  engine::Object& wall = AddMesh(MeshShape::Cube, {0.0f, 0.0f, 2.0f}, Rgb(255, 0, 0), nullptr, "Wall").GetObject();
  wall.SetLocalScale({10.0f, 10.0f, 0.5f});
  // The UI camera stands in the same place but faces -z; its green cube
  // is behind the main camera, its yellow one in the middle of the world's
  // view (seen only by the main camera, which must not draw it).
  engine::Camera& ui = AddCamera({0.0f, 0.0f, 0.0f}, Rgb(0, 0, 0), {0.0f, 180.0f, 0.0f}, "UI Camera");
  ui.overlay = true;
  engine::Object& uiObject = ui.GetObject();
  AddMesh(MeshShape::Cube, {0.0f, 0.0f, 4.0f}, Rgb(0, 255, 0), &uiObject, "Popper");
  AddMesh(MeshShape::Cube, {0.25f, 0.5f, -1.2f}, Rgb(255, 255, 0), &uiObject, "Behind")
      .GetObject()
      .SetLocalScale(glm::vec3(0.3f));

  const Image image = Render();
  const glm::ivec3 centre = image.At(270, 480);
  EXPECT_TRUE(centre.g > 120 && centre.r < 60 && centre.b < 60) << centre.r << "," << centre.g << "," << centre.b;
  // Where the yellow cube would be from the main camera: the red wall only.
  const engine::Camera* mainCam = engine::Camera::Main(GetScene());
  ASSERT_NE(mainCam, nullptr);
  EXPECT_EQ(mainCam->GetObject().Name(), "Main Camera");
  const glm::vec3 yellowPixel = mainCam->WorldToScreenPoint({-0.25f, 0.5f, 1.05f}, {540, 960});
  EXPECT_GT(yellowPixel.z, 0.0f);
  EXPECT_TRUE(Reddish(image.At(static_cast<int>(yellowPixel.x), static_cast<int>(yellowPixel.y))));
  EXPECT_EQ(image.Count({255, 255, 0}, 80), 0);
}

TEST_F(RendererTest, SunCastsAShadowOnTheGround) {
  // Looking straight down on a grey ground with a cube floating above it;
  // the sun leans towards +z, so the shadow falls on the +z side.
  AddCamera({0.0f, 10.0f, 0.0f}, kSky, {90.0f, 0.0f, 0.0f});
  AddMesh(MeshShape::Plane, {0.0f, 0.0f, 0.0f}, Rgb(200, 200, 200), nullptr, "Ground");
  AddMesh(MeshShape::Cube, {0.0f, 2.0f, 0.0f}, Rgb(200, 200, 200), nullptr, "Box");
  engine::Object& sunObject = GetScene().CreateObject("Sun");
  sunObject.SetLocalEulerAngles({60.0f, 0.0f, 0.0f});
  auto& sun = sunObject.AddComponent<engine::DirectionalLight>();
  sun.shadowStrength = 1.0f;
  ASSERT_TRUE(Open());
  const engine::Camera* cam = engine::Camera::Main(GetScene());
  ASSERT_NE(cam, nullptr);
  const glm::vec3 shade = cam->WorldToScreenPoint({0.0f, 0.0f, 1.3f}, {540, 960});
  const glm::vec3 open = cam->WorldToScreenPoint({0.0f, 0.0f, -2.5f}, {540, 960});
  EXPECT_LT(shade.y, 480.0f);  // +z is the top of the screen from above

  const Image withShadow = Render();
  sun.shadows = false;
  const Image without = Render();
  const glm::ivec3 shaded = withShadow.At(static_cast<int>(shade.x), static_cast<int>(shade.y));
  const glm::ivec3 lit = withShadow.At(static_cast<int>(open.x), static_cast<int>(open.y));
  const glm::ivec3 unshadowed = without.At(static_cast<int>(shade.x), static_cast<int>(shade.y));
  EXPECT_LT(shaded.r, lit.r - 40) << "shadow " << shaded.r << " open ground " << lit.r;
  EXPECT_LE(ColorDistance(unshadowed, lit), 2);
  // Open ground is the same with or without shadows: no acne.
  EXPECT_LE(ColorDistance(without.At(static_cast<int>(open.x), static_cast<int>(open.y)), lit), 1);
}

TEST_F(RendererTest, ShadersBuildAsGlEs3) {
  // The phone's dialect, tried on the desktop driver.
  ASSERT_TRUE(OpenAsGlEs3());
  EXPECT_NE(Frontend().GlDescription().find("OpenGL ES"), std::string::npos) << Frontend().GlDescription();
  AddCamera({0.0f, 0.0f, -3.0f}, kSky);
  AddMesh(MeshShape::Cube, {0.0f, 0.0f, 0.0f}, Rgb(255, 0, 0));
  engine::Object& sun = GetScene().CreateObject("Sun");
  sun.SetLocalEulerAngles({50.0f, 30.0f, 0.0f});
  sun.AddComponent<engine::DirectionalLight>();
  const Image image = Render();
  EXPECT_EQ(image.At(0, 0), kSkyPixel);
  EXPECT_TRUE(Reddish(image.At(270, 480)));
}

}  // namespace
