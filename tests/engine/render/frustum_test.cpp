// Culling on the CPU: a mesh instance is out of sight only when every vertex
// of it lies beyond one plane of the view's clip volume, so leaving it out
// can change no pixel; and what reaches into the view is never left out.
#include <array>
#include <cmath>

#include <gtest/gtest.h>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/random.h"
#include "engine/render/frustum.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/render_list.h"

namespace {

using engine::Frustum;
using engine::MeshShape;

// A camera at the origin looking down +z, as the renderer sets one up.
glm::mat4 CameraViewProjection() { return glm::perspectiveLH_NO(glm::radians(60.0f), 0.5625f, 0.3f, 100.0f); }

glm::mat4 Place(const glm::vec3& at, const glm::vec3& scale = glm::vec3(1.0f), const glm::quat& turn = {1, 0, 0, 0}) {
  return glm::translate(glm::mat4(1.0f), at) * glm::mat4_cast(turn) * glm::scale(glm::mat4(1.0f), scale);
}

// Whether every vertex of the placed mesh is beyond the same clip plane.
bool AllBeyondOnePlane(const glm::mat4& viewProjection, const glm::mat4& model, MeshShape shape) {
  const engine::MeshData mesh = engine::BuildPrimitiveMesh(shape);
  for (int axis = 0; axis < 3; ++axis) {
    for (const float side : {-1.0f, 1.0f}) {
      bool all = true;
      for (const engine::MeshVertex& v : mesh.vertices) {
        const glm::vec4 c = viewProjection * model * glm::vec4(v.position, 1.0f);
        if (side * c[axis] <= c.w) {
          all = false;
          break;
        }
      }
      if (all) return true;
    }
  }
  return false;
}

TEST(FrustumTest, BoundsHoldEveryVertexOfTheirMesh) {
  for (int s = 0; s < static_cast<int>(MeshShape::Count); ++s) {
    SCOPED_TRACE(s);
    const auto shape = static_cast<MeshShape>(s);
    const engine::MeshBounds& b = engine::BoundsOf(shape);
    const engine::MeshData mesh = engine::BuildPrimitiveMesh(shape);
    glm::vec3 reached(0.0f);
    for (const engine::MeshVertex& v : mesh.vertices) {
      const glm::vec3 d = glm::abs(v.position - b.centre);
      EXPECT_TRUE(glm::all(glm::lessThanEqual(d, b.half + 1e-6f)));
      reached = glm::max(reached, d);
    }
    // Tight: some vertex reaches each face of the box.
    EXPECT_LT(glm::length(b.half - reached), 1e-5f);
  }
  EXPECT_EQ(engine::BoundsOf(MeshShape::Cube).half, glm::vec3(0.5f));
  EXPECT_EQ(engine::BoundsOf(MeshShape::Plane).half, glm::vec3(5.0f, 0.0f, 5.0f));
  EXPECT_EQ(engine::BoundsOf(MeshShape::Count).half, glm::vec3(0.0f));
}

TEST(FrustumTest, PlacesAroundTheCamera) {
  struct Case {
    const char* name;
    glm::mat4 model;
    bool outside;
  };
  const glm::quat yaw45 = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
  const Case cases[] = {
      {"straight ahead", Place({0, 0, 10}), false},
      {"behind", Place({0, 0, -10}), true},
      {"beyond the far plane", Place({0, 0, 101}), true},
      {"reaching over the far plane", Place({0, 0, 100.4f}), false},
      {"far to the right", Place({40, 0, 10}), true},
      {"above", Place({0, 30, 10}), true},
      {"straddling the near plane", Place({0, 0, 0}), false},
      {"a huge block around the camera", Place({0, 0, -20}, glm::vec3(100.0f)), false},
      {"a long block turned into view from the side", Place({12, 0, 14}, {30, 1, 1}, yaw45), false},
      {"a long block turned away beside the view", Place({30, 0, 0}, {30, 1, 1}, yaw45), true},
      {"squashed flat, ahead", Place({0, -2, 8}, {4, 0, 4}), false},
  };
  const glm::mat4 vp = CameraViewProjection();
  const Frustum frustum(vp);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(frustum.Outside(c.model, engine::BoundsOf(MeshShape::Cube)), c.outside);
    if (c.outside) {
      EXPECT_TRUE(AllBeyondOnePlane(vp, c.model, MeshShape::Cube));
    }
  }
}

TEST(FrustumTest, WhatIsLeftOutCouldNotHaveShown) {
  // Random instances of every shape around a perspective view and the
  // shadow map's orthographic box: each one left out has all its vertices
  // beyond one plane, and most of those that are not reach into the volume.
  const glm::mat4 shadowBox =
      engine::FitShadowViewProjection({0, 6, -8}, glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0)), 60.0f,
                                      0.5625f, 0.3f, 45.0f, glm::normalize(glm::vec3(0.3f, -1.0f, 0.5f)), 1024, 60.0f);
  for (const glm::mat4& vp : {CameraViewProjection(), shadowBox}) {
    const Frustum frustum(vp);
    engine::Random random;
    random.Seed(7);
    int out = 0, in = 0;
    for (int i = 0; i < 2000; ++i) {
      const auto shape = static_cast<MeshShape>(i % static_cast<int>(MeshShape::Count));
      const glm::vec3 at(random.Range(-80.0f, 80.0f), random.Range(-40.0f, 40.0f), random.Range(-60.0f, 140.0f));
      const glm::vec3 scale(random.Range(0.2f, 12.0f), random.Range(0.2f, 6.0f), random.Range(0.2f, 12.0f));
      const glm::vec3 axis = glm::normalize(glm::vec3(random.Range(-1.0f, 1.0f), 1.0f, random.Range(-1.0f, 1.0f)));
      const glm::mat4 model = Place(at, scale, glm::angleAxis(random.Range(0.0f, 6.28f), axis));
      if (frustum.Outside(model, engine::BoundsOf(shape))) {
        ++out;
        EXPECT_TRUE(AllBeyondOnePlane(vp, model, shape)) << "instance " << i;
      } else {
        ++in;
      }
    }
    // The cases cover both answers.
    EXPECT_GT(out, 400);
    EXPECT_GT(in, 100);
  }
}

}  // namespace
