// The drawn geometry of the obstacle templates against the road, for every
// template and every row of every stage table that places it: a rolling ball
// never dips below the road top, a jumping body touches the road at its
// lowest pose, and every drawn part has a volume to be seen.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "director/stage_table.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_mesh.h"
#include "obstacle_fixture.h"

namespace obstacles_test {
namespace {

constexpr float kRoadTop = 0.5f;  // road blocks stand at y = 0, one unit high
constexpr float kJumpFloor = 1.5f;  // the jump's lowest pose

// How far any drawn vertex under `body` reaches from the body's origin. The
// patterns spin the body about that origin, so this is how far below it the
// drawn body can reach in some pose.
float DrawnReach(const engine::Object& body) {
  std::vector<engine::MeshRenderer*> meshes;
  body.GetComponentsInChildren(meshes);
  const glm::mat4 toBody = glm::inverse(body.WorldMatrix());
  float reach = 0.0f;
  for (const engine::MeshRenderer* m : meshes) {
    const glm::mat4 local = toBody * m->GetObject().WorldMatrix();
    for (const engine::MeshVertex& v : engine::BuildPrimitiveMesh(m->shape).vertices) {
      reach = std::max(reach, glm::length(glm::vec3(local * glm::vec4(v.position, 1.0f))));
    }
  }
  return reach;
}

// Every row of every normal stage table, by template name, with where it came from.
struct TableRow {
  std::string where;
  game::StageRow row;
};
std::map<std::string, std::vector<TableRow>> RowsByTemplate(const engine::Resources& resources) {
  std::map<std::string, std::vector<TableRow>> out;
  for (int n = 1; n <= 30; ++n) {
    const std::string path = "Csv/Stage" + game::TwoDigits(n);
    std::string text;
    engine::Error error;
    EXPECT_TRUE(resources.LoadText(path + ".csv", text, &error)) << error.Message();
    std::vector<game::StageRow> rows;
    EXPECT_TRUE(game::ParseStageTable(game::ReadStageTable(text), path, rows, &error)) << error.Message();
    for (size_t i = 0; i < rows.size(); ++i) {
      out[rows[i].name].push_back({path + " line " + std::to_string(i + 2), rows[i]});
    }
  }
  return out;
}

std::vector<std::string> TemplatesWithPrefix(const engine::Resources& resources, const std::string& prefix) {
  std::vector<std::string> names;
  const std::filesystem::path dir = std::filesystem::path(resources.Root()) / "Prefab" / "obstruction";
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string stem = entry.path().stem().string();
    if (entry.path().extension() == ".json" && stem.rfind(prefix, 0) == 0) names.push_back(stem);
  }
  std::sort(names.begin(), names.end());
  return names;
}

Row RowOf(const game::StageRow& r) { return {r.start, r.param1, r.param2, r.mirror}; }

TEST(TemplateGeometryTest, RollingBodiesNeverDipBelowTheRoadTop) {
  World probe;
  const auto rows = RowsByTemplate(probe.S().GetResources());
  const std::vector<std::string> names = TemplatesWithPrefix(probe.S().GetResources(), "obs_roll");
  ASSERT_GE(names.size(), 3u);
  int checked = 0;
  for (const std::string& name : names) {
    const auto found = rows.find(name);
    ASSERT_NE(found, rows.end()) << name << " is placed by no table";
    for (const TableRow& t : found->second) {
      SCOPED_TRACE(name + ", " + t.where);
      World w;
      Placed p = w.Place(name, RowOf(t.row), t.row.distance);
      ASSERT_NE(p.body, nullptr);
      ASSERT_NE(p.body->Parent(), nullptr);
      // The body circles its parent at the row's radius, spinning as it goes:
      // its lowest drawn point is the centre less the radius less its reach.
      const float centre = p.body->Parent()->Position().y;
      const float lowest = centre - std::fabs(t.row.param2) - DrawnReach(*p.body);
      EXPECT_GE(lowest, kRoadTop - 1e-4f) << "radius " << t.row.param2 << ", centre at " << centre;
      ++checked;
    }
  }
  EXPECT_GT(checked, 100);
}

TEST(TemplateGeometryTest, JumpingBodiesTouchTheRoadAtTheirLowestPose) {
  World probe;
  const auto rows = RowsByTemplate(probe.S().GetResources());
  const std::vector<std::string> names = TemplatesWithPrefix(probe.S().GetResources(), "obs_jump");
  ASSERT_GE(names.size(), 3u);
  for (const std::string& name : names) {
    const auto found = rows.find(name);
    ASSERT_NE(found, rows.end()) << name << " is placed by no table";
    for (const TableRow& t : found->second) {
      SCOPED_TRACE(name + ", " + t.where);
      World w;
      Placed p = w.Place(name, RowOf(t.row), t.row.distance);
      ASSERT_NE(p.body, nullptr);
      // The pose never goes below the floor, whatever the row's height; at the
      // floor the drawn body, in whatever spin, reaches the road but not into it.
      const float lowest = kJumpFloor - DrawnReach(*p.body);
      EXPECT_NEAR(lowest, kRoadTop, 0.02f);
      EXPECT_GE(lowest, kRoadTop - 1e-4f);
    }
  }
}

TEST(TemplateGeometryTest, EveryDrawnPartHasAVolume) {
  World probe;
  const std::vector<std::string> names = TemplatesWithPrefix(probe.S().GetResources(), "obs_");
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    World w;
    engine::Error error;
    engine::Object* root = w.S().GetResources().Instantiate(w.S(), "Prefab/obstruction/" + name, nullptr, &error);
    ASSERT_NE(root, nullptr) << error.Message();
    std::vector<engine::MeshRenderer*> meshes;
    root->GetComponentsInChildren(meshes);
    for (const engine::MeshRenderer* m : meshes) {
      const glm::vec3 s = m->GetObject().LossyScale();
      // A zero axis draws nothing; a plane is flat by design.
      const float thinnest = m->shape == engine::MeshShape::Plane  ? std::min(s.x, s.z)
                             : m->shape == engine::MeshShape::Quad ? std::min(s.x, s.y)
                                                                   : std::min({s.x, s.y, s.z});
      EXPECT_GT(thinnest, 0.01f) << m->GetObject().Path() << " scale " << s.x << ", " << s.y << ", " << s.z;
    }
  }
}

}  // namespace
}  // namespace obstacles_test
