/*
 * Carries a rendering test from an empty scene to pixels it can check. SetUp makes the harness,
 * which owns the scene, and a temporary folder; the window waits until Open or the first Render.
 * Render then steps the harness, draws its scene, captures a PNG into the folder and reads it back
 * as an Image.
 */
#include "render_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "engine/app/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "tests/support/picture.h"

namespace render_test {

glm::ivec3 Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) {
    ADD_FAILURE() << "pixel " << x << "," << y << " outside the " << width << "x" << height << " image";
    return {-1, -1, -1};
  }
  // Rows are stored top down, three bytes a pixel: in a 540-wide image (1, 2) starts at (2 * 540 +
  // 1) * 3 = 3243.
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

int Image::CountNot(const glm::ivec3& c, int tolerance) const {
  int n = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) n += ColorDistance(At(x, y), c) > tolerance ? 1 : 0;
  }
  return n;
}

// The complement of CountNot, so a pixel exactly `tolerance` away counts here; an empty image
// gives 0 from both.
int Image::Count(const glm::ivec3& c, int tolerance) const { return width * height - CountNot(c, tolerance); }

Image ReadPng(const std::string& path) {
  game::Picture picture = game::ReadPng(path);
  Image image;
  image.width = picture.width;
  image.height = picture.height;
  image.rgb = std::move(picture.rgb);
  return image;
}

int ColorDistance(const glm::ivec3& a, const glm::ivec3& b) {
  const glm::ivec3 d = glm::abs(a - b);
  return std::max({d.x, d.y, d.z});
}

glm::vec4 Rgb(int r, int g, int b) { return glm::vec4(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }

void RenderTest::SetUp() {
  engine::Harness::Options options;
  options.loadScene = false;
  harness_ = std::make_unique<engine::Harness>(options);
  folder_ = engine::MakeTempFolder("stillstep-render-");
  ASSERT_FALSE(folder_.empty());
}

void RenderTest::TearDown() {
  // The window goes before the harness, whose scene it was initialised with.
  frontend_.reset();
  harness_.reset();
  engine::RemoveFolder(folder_);
}

// Must come before any Open or Render in the test: once a window exists, Open returns early and
// the variable has no effect. It is unset again so that later windows in this process do not
// inherit it.
bool RenderTest::OpenAsGlEs3() {
  const std::string variable = engine::AppSettings{}.EnvironmentVariable("GL");
  setenv(variable.c_str(), "es", 1);
  const bool opened = Open();
  unsetenv(variable.c_str());
  return opened;
}

bool RenderTest::Open(int width, int height) {
  // The first window keeps its size; later arguments are ignored.
  if (frontend_) return true;
  frontend_ = std::make_unique<engine::WindowFrontend>();
  engine::EngineSettings settings;
  settings.width = width;
  settings.height = height;
  std::string error;
  if (!frontend_->Init(GetScene(), settings, &error)) {
    ADD_FAILURE() << "window: " << error;
    // Dropped so that a failed window does not pass for an open one on the next call.
    frontend_.reset();
    return false;
  }
  return true;
}

engine::Camera& RenderTest::AddCamera(const glm::vec3& position, const glm::vec4& background,
                                      const glm::vec3& euler, const char* name) {
  engine::Object& o = GetScene().CreateObject(name);
  o.SetLocalPosition(position);
  o.SetLocalEulerAngles(euler);
  auto& cam = o.AddComponent<engine::Camera>();
  cam.SetBackgroundColor(background);
  return cam;
}

engine::MeshRenderer& RenderTest::AddMesh(engine::MeshShape shape, const glm::vec3& position, const glm::vec4& color,
                                          engine::Object* parent, const char* name) {
  engine::Object& o = GetScene().CreateObject(name, parent);
  o.SetLocalPosition(position);
  auto& r = o.AddComponent<engine::MeshRenderer>();
  r.shape = shape;
  r.SetColor(color);
  return r;
}

Image RenderTest::Render(int frames) {
  if (!Open()) return {};
  harness_->Step(frames);
  frontend_->Draw(GetScene());
  // The counter gives each capture in a test its own file: frame0.png, then frame1.png.
  const std::string path = folder_ + "/frame" + std::to_string(captures_++) + ".png";
  EXPECT_TRUE(frontend_->Capture(path));
  Image image = ReadPng(path);
  EXPECT_EQ(image.width, frontend_->DrawableSize().x);
  EXPECT_EQ(image.height, frontend_->DrawableSize().y);
  return image;
}

}  // namespace render_test
