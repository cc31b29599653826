/*
 * Runs the resource loader end to end: documents are written as JSON text under a fresh temporary
 * root, an engine::Resources is pointed at that root, and what it builds or returns is compared
 * with the text. The fixture registers Sample before a test body runs, so documents can name it as
 * a component type, have their fields passed to its Load and reach its operation by name. The two
 * tests of bad documents look for a null result, an error text with both path and reason, and a
 * scene that is empty after a frame. The rest cover templates within templates, paths that must be
 * refused, reading ahead, plain text and whole scenes loaded by build index.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/scene/fields.h"
#include "engine/scene/object.h"
#include "engine/scene/registry.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/testing/harness.h"
#include "tests/support/log_capture.h"

namespace {

using engine::Error;
using engine::Object;

// A component with one field of each kind the loader offers.
class Sample : public engine::Component {
 public:
  // These defaults differ from the values the first test's document gives (7, 1.25, "hi"), so a
  // field that was never loaded shows up as a mismatch.
  int count = 1;
  float speed = 0.5f;
  std::string label = "none";
  glm::vec4 color{1};
  engine::ObjectHandle body;
  int pressed = 0;
  // The strings are the JSON keys, and a value of the wrong kind is reported under the same name,
  // as in "field 'count'". A key left out is no error: GameCb in the scene test gives only "body".
  void Load(engine::Fields& f) override {
    f.Get("count", count);
    f.Get("speed", speed);
    f.Get("label", label);
    f.Get("color", color);
    // The document holds a path and the component gets a handle. "Body" is looked up below the
    // object that owns the component, "/Road/Block" from the top of the scene; a path that leads
    // nowhere fails the whole copy.
    f.GetRef("body", body);
  }
  void PushSampleButton() { ++pressed; }
};

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Registry().Register<Sample>("Sample").Operation("PushSampleButton", &Sample::PushSampleButton);
    root_ = engine::MakeTempFolder("stillstep-res-");
    // A fatal failure here makes gtest skip the test body. With an empty root, Write would create
    // its files relative to the working directory.
    ASSERT_FALSE(root_.empty());
  }
  void TearDown() override { engine::RemoveFolder(root_); }
  // The path must be relative, since joining an absolute one would drop root_. Binary mode keeps
  // "\r\n" as given, and the temporary stream closes at the end of its statement, so the file is
  // complete before a loader opens it.
  void Write(const std::string& path, const std::string& text) {
    const std::filesystem::path file = std::filesystem::path(root_) / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  std::string root_;
};

TEST_F(ResourcesTest, InstantiatesFreshCopiesWithFieldsTransformsAndRefs) {
  Write("Prefab/Thing.json", R"({
    "name": "Thing", "tag": "Cube", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
    "components": [ { "type": "Sample", "count": 7, "speed": 1.25, "label": "hi", "color": [0.5, 0.25, 0], "body": "Body" } ],
    "children": [ { "name": "Body", "active": false } ]
  })");
  engine::Scene scene;
  engine::Resources res(root_);
  Error error;
  Object* a = res.Instantiate(scene, "Prefab/Thing", nullptr, &error);
  Object* b = res.Instantiate(scene, "Prefab/Thing", nullptr, &error);
  ASSERT_TRUE(a && b) << error.Message();
  EXPECT_NE(a, b);
  EXPECT_EQ(a->Tag(), "Cube");
  EXPECT_EQ(a->LocalPosition(), glm::vec3(1, 2, 3));
  EXPECT_NEAR(a->LocalEulerAngles().y, 90.0f, 1e-3f);
  // A single number scales all three axes: 2 becomes (2, 2, 2).
  EXPECT_EQ(a->LocalScale(), glm::vec3(2));
  auto* s = a->GetComponent<Sample>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->TypeName(), "Sample");
  EXPECT_EQ(s->count, 7);
  EXPECT_FLOAT_EQ(s->speed, 1.25f);
  EXPECT_EQ(s->label, "hi");
  // Three numbers are enough for a colour: [0.5, 0.25, 0] ends with alpha 1. A single number is
  // refused, as the error cases show.
  EXPECT_EQ(s->color, glm::vec4(0.5f, 0.25f, 0, 1));
  EXPECT_EQ(scene.Resolve(s->body), a->FindChild("Body"));
  EXPECT_FALSE(a->FindChild("Body")->ActiveSelf());
  // Each copy refers to its own child.
  EXPECT_EQ(scene.Resolve(b->GetComponent<Sample>()->body), b->FindChild("Body"));
  // Operations by name.
  EXPECT_TRUE(engine::Registry().Invoke(*a, "Sample", "PushSampleButton"));
  // The component type may be left out. This call and the one before it reach the same Sample,
  // hence two presses.
  EXPECT_TRUE(engine::Registry().Invoke(*a, "PushSampleButton"));
  EXPECT_EQ(s->pressed, 2);
  EXPECT_FALSE(engine::Registry().Invoke(*a, "Sample", "PushMissingButton"));
}

TEST_F(ResourcesTest, NestedTemplatesTakeOverrides) {
  Write("Prefab/Inner.json", R"({ "name": "Inner", "tag": "Goal", "children": [ { "name": "Leaf" } ] })");
  Write("Prefab/Outer.json", R"({ "name": "Outer", "children": [
      { "template": "Prefab/Inner", "name": "Renamed", "position": [5, 0, 0] } ] })");
  engine::Scene scene;
  engine::Resources res(root_);
  // Only the keys written beside "template" are replaced, here name and position; the tag and the
  // Leaf child still come from Inner.
  Object* outer = res.Instantiate(scene, "Prefab/Outer");
  ASSERT_NE(outer, nullptr);
  Object* inner = outer->FindChild("Renamed");
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->Tag(), "Goal");
  EXPECT_EQ(inner->LocalPosition().x, 5.0f);
  EXPECT_NE(inner->FindChild("Leaf"), nullptr);
}

TEST_F(ResourcesTest, ErrorsNameThePathAndTheFieldAndBuildNothing) {
  struct Case {
    const char* text;
    const char* expectInMessage;
  };
  const Case cases[] = {
      {R"({ "name": "X", "components": [ { "type": "Sample", "count": "seven" } ] })", "field 'count'"},
      {R"({ "name": "X", "components": [ { "type": "Sample", "color": [1] } ] })", "field 'color'"},
      {R"({ "name": "X", "components": [ { "type": "NoSuchThing" } ] })", "unknown component type 'NoSuchThing'"},
      {R"({ "name": "X", "components": [ { "type": "Sample", "body": "Missing" } ] })", "no object at path 'Missing'"},
      {R"({ "name": "X", "position": [1, 2] })", "field 'position'"},
      {R"({ "name": "X", "children": [ { "template": "Prefab/Bad" } ] })", "Prefab/Bad"},
      {R"({ "name": "X", "children": { } })", "field 'children'"},
      {R"({ "name": "X", )", "malformed JSON"},
      {R"({ "name": "X", "template": "Prefab/Bad" })", "Prefab/Bad"},
  };
  // Two cases reach this file, one through a child and one through the root's own template.
  // Without a check for cycles, expanding it would never end.
  Write("Prefab/Bad.json", R"({ "template": "Prefab/Bad" })");  // includes itself
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = "Prefab/Case" + std::to_string(n++);
    Write(path + ".json", c.text);
    engine::Scene scene;
    engine::Resources res(root_);
    Error error;
    EXPECT_EQ(res.Instantiate(scene, path, nullptr, &error), nullptr) << c.text;
    EXPECT_NE(error.Message().find(path), std::string::npos) << error.Message();
    EXPECT_NE(error.Message().find(c.expectInMessage), std::string::npos) << error.Message();
    // The count is taken after a whole frame, so objects merely waiting to be removed are not
    // mistaken for leftovers.
    scene.Frame(1.0f / 60);
    EXPECT_EQ(scene.ObjectCount(), 0u) << "a failed copy leaves nothing behind: " << c.text;
  }
}

// Hostile content: every fault is an error naming the file, never a crash,
// an exception or a stack overflow, and nothing is built.
TEST_F(ResourcesTest, HostileDocumentsAreRefusedWithAReason) {
  // Children nested `levels` deep inside one object, ending in `leaf`.
  auto nestedChildren = [](int levels, const std::string& leaf) {
    // Each level opens an object and an array, so JSON depth grows by two per level: 40 levels and
    // a leaf object nest 81 deep, 20 levels only 41.
    std::string text;
    for (int i = 0; i < levels; ++i) text += R"({ "name": "L", "children": [ )";
    text += leaf;
    for (int i = 0; i < levels; ++i) text += " ] }";
    return text;
  };
  // Three templates of 12 levels each, including one another: 36 levels in all.
  Write("Prefab/Chain2.json", nestedChildren(12, R"({ "name": "End" })"));
  // Each file of the chain nests just 25 deep as JSON, less than the 41 that Shallow is allowed.
  // Only a depth carried across template boundaries can refuse the 36 levels.
  Write("Prefab/Chain1.json", nestedChildren(12, R"({ "template": "Prefab/Chain2" })"));
  struct Case {
    const char* name;
    std::string text;
    const char* expectInMessage;
  };
  // 1e999 is beyond the range of a double, which ends near 1.8e308. The 200000 brackets would
  // exhaust the stack of a parser that recursed without a limit, and 5u << 20 makes a name of
  // 5242880 characters.
  const Case cases[] = {
      {"HugeNumber", R"({ "name": "X", "position": [1e999, 0, 0] })", "byte"},
      {"HugeNegative", R"({ "name": "X", "scale": -1e999 })", "malformed JSON"},
      {"DeepArrays", std::string(200000, '[') + std::string(200000, ']'), "nested deeper than"},
      {"DeepChildren", nestedChildren(40, R"({ "name": "Leaf" })"), "nested deeper than"},
      {"DeepTemplateChildren", nestedChildren(12, R"({ "template": "Prefab/Chain1" })"), "children nest deeper"},
      {"TooLarge", R"({ "name": ")" + std::string(5u << 20, 'x') + R"(" })", "larger than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = std::string("Prefab/") + c.name;
    Write(path + ".json", c.text);
    engine::Scene scene;
    engine::Resources res(root_);
    Error error;
    EXPECT_EQ(res.Instantiate(scene, path, nullptr, &error), nullptr);
    // The message must name the document that was asked for, even when the depth runs out inside a
    // template it includes.
    EXPECT_NE(error.Message().find(path), std::string::npos) << error.Message();
    EXPECT_NE(error.Message().find(c.expectInMessage), std::string::npos) << error.Message();
    scene.Frame(1.0f / 60);
    EXPECT_EQ(scene.ObjectCount(), 0u);
  }
  // Within the limits the same shapes build.
  Write("Prefab/Shallow.json", nestedChildren(20, R"({ "name": "Leaf" })"));
  engine::Scene scene;
  engine::Resources res(root_);
  Object* top = res.Instantiate(scene, "Prefab/Shallow");
  ASSERT_NE(top, nullptr);
  EXPECT_NE(scene.Find("Leaf"), nullptr);
}

TEST_F(ResourcesTest, AFolderIsNotAResource) {
  // The folder bears the very name the lookup tries, so a test for mere existence would accept it.
  std::filesystem::create_directories(std::filesystem::path(root_) / "Csv" / "Stage01.csv");
  engine::Resources res(root_);
  std::string text;
  Error error;
  EXPECT_FALSE(res.LoadText("Csv/Stage01", text, &error));
  EXPECT_NE(error.Message().find("no such resource"), std::string::npos) << error.Message();
}

TEST_F(ResourcesTest, MissingAndUnsafePathsAreErrors) {
  engine::Scene scene;
  engine::Resources res(root_);
  // "Prefab/../../x" starts inside the root: the first ".." cancels Prefab and the second leaves
  // the root.
  for (const char* path : {"Prefab/Missing", "../etc/passwd", "/etc/passwd", "Prefab/../../x", ""}) {
    Error error;
    EXPECT_EQ(res.Instantiate(scene, path, nullptr, &error), nullptr) << path;
    EXPECT_FALSE(error.what.empty()) << path;
    std::string text;
    EXPECT_FALSE(res.LoadText(path, text)) << path;
  }
}

TEST_F(ResourcesTest, PreloadLogsNothingAndLeavesTheReportToTheUse) {
  // Read ahead of use, a template is the one later loads get; one that cannot
  // be read is left for its use to report, once, as it would have been.
  Write("Prefab/Good.json", R"({ "name": "Good" })");
  Write("Prefab/Broken.json", R"({ "name": )");
  struct Case {
    const char* path;
    bool readable;
    const char* reason;  // in the use's report
  };
  const Case cases[] = {
      {"Prefab/Good", true, ""},
      {"Prefab/Broken", false, "malformed JSON"},
      {"Prefab/Missing", false, "no such resource"},
      {"../Prefab/Good", false, "not a resource path"},
  };
  for (const Case& k : cases) {
    engine::Resources res(root_);
    // A new capture for each case keeps the counts below to that case's own lines.
    test_support::LogCapture log;
    EXPECT_EQ(res.Preload(k.path), k.readable) << k.path;
    EXPECT_TRUE(log.Lines().empty()) << k.path << ":\n" << log.Text();
    if (k.readable) {
      // With the file gone, only the copy kept by Preload can answer LoadJson.
      std::filesystem::remove(std::filesystem::path(root_) / "Prefab/Good.json");
      const nlohmann::json* j = res.LoadJson(k.path);
      ASSERT_NE(j, nullptr) << k.path << ": the read copy is kept";
      EXPECT_EQ(j->value("name", ""), "Good");
      Write("Prefab/Good.json", R"({ "name": "Good" })");
      continue;
    }
    Error error;
    EXPECT_EQ(res.LoadJson(k.path, &error), nullptr) << k.path;
    EXPECT_NE(error.Message().find(k.reason), std::string::npos) << error.Message();
    // Exactly one line: the failed Preload neither logged the fault itself nor silenced the later
    // report, and passing an Error does not replace the log entry.
    EXPECT_EQ(log.Count(k.reason, engine::LogLevel::Error), 1) << k.path << ":\n" << log.Text();
  }
}

TEST_F(ResourcesTest, TextByPathTriesCsvFirst) {
  Write("Csv/Stage01.csv", "a,b\r\n1,2\r\n");
  engine::Resources res(root_);
  std::string text;
  ASSERT_TRUE(res.LoadText("Csv/Stage01", text));
  EXPECT_EQ(text, "a,b\r\n1,2\r\n");  // bytes as stored: line endings are the reader's business
}

TEST_F(ResourcesTest, SceneLoadByBuildIndexReplacesObjects) {
  Write("Scene/BuildList.json", R"(["Scene/Game"])");
  Write("Scene/Game.json", R"({ "objects": [
      { "name": "GameCb", "components": [ { "type": "Sample", "body": "/Road/Block" } ] },
      { "name": "Road", "children": [ { "name": "Block" } ] } ] })");
  engine::Scene scene;
  engine::Resources res(root_);
  // The loader holds res by reference, so res must be alive whenever a load runs, including one
  // that Frame carries out.
  scene.SetLoader([&res](engine::Scene& s, int index) { return res.LoadScene(s, index); });
  ASSERT_TRUE(scene.LoadNow(0));
  Object* cb = scene.Find("GameCb");
  ASSERT_NE(cb, nullptr);
  // GameCb comes before Road in the file, so its reference can resolve only if paths are looked up
  // once the later roots exist too.
  EXPECT_EQ(scene.Resolve(cb->GetComponent<Sample>()->body), scene.FindPath("Road/Block"));
  scene.CreateObject("Extra");
  // The request is carried out within the next Frame. Loading the same index again still clears
  // the scene, so Extra, which is not in the file, goes and GameCb is built anew.
  scene.RequestLoad(0);
  scene.Frame(1.0f / 60);
  EXPECT_EQ(scene.Find("Extra"), nullptr);
  EXPECT_NE(scene.Find("GameCb"), nullptr);
  EXPECT_NE(scene.Find("GameCb"), nullptr);
  // The build list has one entry, so index 0 is the only valid one and 3 is reported as a failed
  // load.
  EXPECT_FALSE(scene.LoadNow(3));
}

}  // namespace
