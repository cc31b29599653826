// The CPU side of drawing: meshes, the per-frame draw list, the shadow box.
#include <cmath>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/render_list.h"
#include "engine/scene/object.h"
#include "engine/scene/rotation.h"
#include "engine/scene/scene.h"

namespace {

using engine::MeshShape;

TEST(PrimitiveMeshTest, SizesVolumesAndOutwardFaces) {
  // The signed volume (divergence theorem) is positive only when faces wind
  // outwards, and close to the solid's when the mesh has the right size.
  struct Case {
    MeshShape shape;
    glm::vec3 extent;  // half sizes of the bounding box
    float volume;      // of the ideal solid; facets make it a little less
    float tolerance;
  };
  const float pi = 3.14159265f;
  const Case cases[] = {
      {MeshShape::Cube, {0.5f, 0.5f, 0.5f}, 1.0f, 1e-5f},
      {MeshShape::Sphere, {0.5f, 0.5f, 0.5f}, pi / 6.0f, 0.06f},
      {MeshShape::Cylinder, {0.5f, 1.0f, 0.5f}, pi * 0.25f * 2.0f, 0.05f},
      {MeshShape::Capsule, {0.5f, 1.0f, 0.5f}, pi * 0.25f + pi / 6.0f, 0.06f},
      {MeshShape::Cone, {0.5f, 0.5f, 0.5f}, pi * 0.25f / 3.0f, 0.05f},
      {MeshShape::Torus, {0.65f, 0.15f, 0.65f}, 2.0f * pi * pi * 0.5f * 0.15f * 0.15f, 0.13f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.shape));
    const engine::MeshData mesh = engine::BuildPrimitiveMesh(c.shape);
    ASSERT_GT(mesh.TriangleCount(), 0);
    ASSERT_EQ(mesh.vertices.size() % 3, 0u);
    glm::vec3 lo(1e9f), hi(-1e9f);
    double volume = 0.0;
    for (size_t i = 0; i < mesh.vertices.size(); i += 3) {
      const glm::vec3 a = mesh.vertices[i].position, b = mesh.vertices[i + 1].position,
                      d = mesh.vertices[i + 2].position;
      volume += glm::dot(a, glm::cross(b, d)) / 6.0;
      for (int k = 0; k < 3; ++k) {
        lo = glm::min(lo, mesh.vertices[i + k].position);
        hi = glm::max(hi, mesh.vertices[i + k].position);
        // Flat shading: the stored normal is the face's.
        EXPECT_GT(glm::dot(mesh.vertices[i + k].normal, glm::normalize(glm::cross(b - a, d - a))), 0.999f);
      }
    }
    EXPECT_NEAR(volume, c.volume, c.volume * c.tolerance + 1e-6);
    EXPECT_NEAR(hi.y, c.extent.y, 1e-4f);
    EXPECT_NEAR(lo.y, -c.extent.y, 1e-4f);
    EXPECT_NEAR(hi.x, c.extent.x, 1e-4f);
    EXPECT_NEAR(lo.z, -c.extent.z, 0.02f);  // an even facet count reaches -z only near enough
  }
  // The open shapes face their viewer: the plane up, the quad towards -z.
  const engine::MeshData plane = engine::BuildPrimitiveMesh(MeshShape::Plane);
  for (const auto& v : plane.vertices) EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
  EXPECT_NEAR(plane.vertices[0].position.x * plane.vertices[0].position.x, 25.0f, 1e-4f);
  for (const auto& v : engine::BuildPrimitiveMesh(MeshShape::Quad).vertices) EXPECT_EQ(v.normal, glm::vec3(0, 0, -1));
}

TEST(RenderListTest, LayersBatchesAndHiddenObjects) {
  engine::Scene scene;
  engine::Object& camObject = scene.CreateObject("Main Camera");
  camObject.AddComponent<engine::Camera>();
  engine::Object& ui = scene.CreateObject("UI Camera");
  ui.AddComponent<engine::Camera>().overlay = true;
  auto add = [&scene](const char* name, MeshShape shape, glm::vec4 color, engine::Object* parent) -> engine::Object& {
    engine::Object& o = scene.CreateObject(name, parent);
    o.AddComponent<engine::MeshRenderer>().shape = shape;
    o.GetComponent<engine::MeshRenderer>()->SetColor(color);
    return o;
  };
  engine::Object& road = scene.CreateObject("Road");
  road.SetLocalPosition({10.0f, 0.0f, 0.0f});
  for (int i = 0; i < 5; ++i) add("Block", MeshShape::Cube, glm::vec4(1), &road).SetLocalPosition({float(i), 0, 0});
  add("Ghost", MeshShape::Cube, glm::vec4(1, 1, 1, 0.5f), nullptr);
  add("Shy", MeshShape::Cube, glm::vec4(1), nullptr).GetComponent<engine::MeshRenderer>()->castShadows = false;
  // Faded by code: drawn in the faded range, its colour's alpha times the fade, casting nothing.
  add("Faded", MeshShape::Cube, glm::vec4(1, 1, 1, 0.8f), nullptr).GetComponent<engine::MeshRenderer>()->fade = 0.5f;
  add("Hidden", MeshShape::Cube, glm::vec4(1), nullptr).SetActive(false);
  engine::Object& hiddenParent = scene.CreateObject("HiddenParent");
  hiddenParent.SetActive(false);
  add("UnderHidden", MeshShape::Sphere, glm::vec4(1), &hiddenParent);
  add("Popper", MeshShape::Torus, glm::vec4(1), &ui);
  engine::Object& sun = scene.CreateObject("Sun");
  sun.SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
  sun.AddComponent<engine::DirectionalLight>();

  engine::RenderList list;
  engine::CollectRenderList(scene, list);
  ASSERT_TRUE(list.hasMain);
  EXPECT_EQ(list.main.camera, camObject.GetComponent<engine::Camera>());
  ASSERT_EQ(list.overlays.size(), 1u);
  ASSERT_EQ(list.layerCount, 2u);
  const engine::MeshBatch& cubes = list.layers[0].batches[static_cast<size_t>(MeshShape::Cube)];
  EXPECT_EQ(cubes.casters.size(), 5u);
  EXPECT_EQ(cubes.opaque.size(), 1u);
  EXPECT_EQ(cubes.transparent.size(), 1u);
  ASSERT_EQ(cubes.faded.size(), 1u);
  EXPECT_FLOAT_EQ(cubes.faded[0].color.a, 0.4f);
  // World matrices composed through the parent.
  EXPECT_FLOAT_EQ(cubes.casters[3].model[3].x, 13.0f);
  EXPECT_EQ(list.layers[0].batches[static_cast<size_t>(MeshShape::Sphere)].Count(), 0u);
  EXPECT_EQ(list.layers[0].batches[static_cast<size_t>(MeshShape::Torus)].Count(), 0u);
  EXPECT_EQ(list.layers[1].Count(), 1u);
  EXPECT_EQ(list.layers[1].batches[static_cast<size_t>(MeshShape::Torus)].Count(), 1u);
  ASSERT_TRUE(list.light.present);
  EXPECT_NEAR(list.light.direction.y, -1.0f, 1e-5f);

  // Flagging the other camera main wins over scene order; hiding it falls back.
  engine::Object& second = scene.CreateObject("Second");
  second.AddComponent<engine::Camera>().isMain = true;
  engine::CollectRenderList(scene, list);
  EXPECT_EQ(list.main.camera, second.GetComponent<engine::Camera>());
  EXPECT_EQ(engine::Camera::Main(scene), second.GetComponent<engine::Camera>());
  second.SetActive(false);
  engine::CollectRenderList(scene, list);
  EXPECT_EQ(list.main.camera, camObject.GetComponent<engine::Camera>());
  EXPECT_EQ(engine::Camera::Main(scene), camObject.GetComponent<engine::Camera>());
}

TEST(RenderListTest, ShadowBoxHoldsTheViewAndIsStable) {
  const glm::vec3 eye(-10.0f, 5.0f, -2.75f);
  const glm::quat look = engine::LookRotation(glm::vec3(8.0f, -3.5f, 2.75f));
  const glm::vec3 sun = glm::normalize(glm::vec3(0.3f, -1.0f, 0.5f));
  const glm::mat4 m = engine::FitShadowViewProjection(eye, look, 60.0f, 0.5625f, 0.3f, 45.0f, sun, 2048, 60.0f);
  // Points of the view nearer than the shadow distance land inside the box.
  for (float d : {1.0f, 10.0f, 44.0f}) {
    for (float sx : {-0.99f, 0.99f}) {
      for (float sy : {-0.99f, 0.99f}) {
        const float t = std::tan(glm::radians(30.0f));
        const glm::vec3 p = eye + look * glm::vec3(sx * t * 0.5625f * d, sy * t * d, d);
        const glm::vec4 c = m * glm::vec4(p, 1.0f);
        EXPECT_LE(std::abs(c.x / c.w), 1.0f);
        EXPECT_LE(std::abs(c.y / c.w), 1.0f);
        EXPECT_LE(std::abs(c.z / c.w), 1.0f);
      }
    }
  }
  // A caster 50 units up-sun of the view still falls in the depth range.
  const glm::vec4 caster = m * glm::vec4(eye + look * glm::vec3(0, 0, 20) - sun * 50.0f, 1.0f);
  EXPECT_GE(caster.z / caster.w, -1.0f);
  // Nudging the camera by less than a texel moves the box by whole texels only.
  const glm::mat4 n =
      engine::FitShadowViewProjection(eye + glm::vec3(0.001f, 0, 0), look, 60.0f, 0.5625f, 0.3f, 45.0f, sun, 2048, 60.0f);
  const glm::vec4 a = m * glm::vec4(0, 0, 0, 1), b = n * glm::vec4(0, 0, 0, 1);
  const float texels = (a.x - b.x) * 2048.0f / 2.0f;
  EXPECT_NEAR(texels, std::round(texels), 1e-2f);
}

}  // namespace
