// A window, an empty scene and PNG read-back for the rendering tests.
//
// The scene is a headless harness's (exact 1/60 s frames); the window
// frontend draws it on request, so a test builds objects in code, steps
// the frames it needs, then captures and reads pixels.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include "engine/app/window_frontend.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/testing/harness.h"

namespace render_test {

// An RGB image read back from a PNG; pixel (0, 0) is the top-left.
struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  // The pixel, or (-1, -1, -1) and a test failure outside the image.
  glm::ivec3 At(int x, int y) const;
  // Pixels whose colour differs from `c` by more than `tolerance` in a channel.
  int CountNot(const glm::ivec3& c, int tolerance = 0) const;
  // Pixels within `tolerance` of `c` in every channel.
  int Count(const glm::ivec3& c, int tolerance) const;
};

// Reads a PNG; empty image if it cannot.
Image ReadPng(const std::string& path);
// Largest channel difference.
int ColorDistance(const glm::ivec3& a, const glm::ivec3& b);
// 0..255 channels to a colour.
glm::vec4 Rgb(int r, int g, int b);

// The tests' sky: the background colour of their cameras, and its pixel.
inline const glm::ivec3 kSkyPixel(96, 227, 255);
inline const glm::vec4 kSky(glm::vec3(kSkyPixel) / 255.0f, 1.0f);

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens the window (at most once per test); false fails the test. Tests
  // that use Frontend() assert on it first.
  bool Open(int width = 540, int height = 960);
  // Opens the window in the phone's dialect (GL ES 3) on the desktop driver.
  bool OpenAsGlEs3();
  engine::Scene& GetScene() { return harness_->GetScene(); }
  engine::Harness& GetHarness() { return *harness_; }
  engine::WindowFrontend& Frontend() { return *frontend_; }

  // A camera at `position` looking down +z (or turned by `euler` degrees).
  engine::Camera& AddCamera(const glm::vec3& position, const glm::vec4& background,
                            const glm::vec3& euler = glm::vec3(0.0f), const char* name = "Main Camera");
  // An object with a mesh renderer.
  engine::MeshRenderer& AddMesh(engine::MeshShape shape, const glm::vec3& position, const glm::vec4& color,
                                engine::Object* parent = nullptr, const char* name = "Mesh");

  // Steps `frames` frames, draws, captures and reads the frame back.
  Image Render(int frames = 1);

  std::string folder_;

 private:
  std::unique_ptr<engine::Harness> harness_;
  std::unique_ptr<engine::WindowFrontend> frontend_;
  int captures_ = 0;
};

}  // namespace render_test
