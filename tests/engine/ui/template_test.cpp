// UI components read from templates: the fields arrive, and a bad field
// refuses the template with a message naming it.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/engine_components.h"
#include "engine/core/error.h"
#include "engine/scene/object.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "tests/engine/ui/ui_test_scene.h"

namespace {

using nlohmann::json;

// Instantiates UI templates from in-memory JSON into a live scene and checks both outcomes: a good
// template yields a tree whose components hold the JSON's values, a bad one yields null and an
// error naming the field. The fixture registers the component types first, because templates refer
// to types by name. Tests then go through Build and inspect the objects it leaves in scene_, which
// gtest makes anew with the fixture for each test. The last test uses no template and checks how
// Text formats integers.
class UiTemplateTest : public ::testing::Test {
 protected:
  // Runs before each test, so in one process the same names are registered repeatedly.
  // RegisterProbe also supplies the operation names that a button's "operation" field is checked
  // against.
  void SetUp() override {
    engine::RegisterEngineComponents();
    ui_test::RegisterProbe();
  }
  // Returns null when the template is refused. The reason is only available to a caller that
  // passes `error`, as the bad-field test does.
  engine::Object* Build(const json& j, engine::Error* error = nullptr) {
    return resources_.InstantiateJson(scene_, j, "Prefab/UiTest", nullptr, error);
  }
  engine::Scene scene_;
  // The folder need not exist, since the tests hand their JSON over directly.
  engine::Resources resources_{"/nonexistent"};
};

TEST_F(UiTemplateTest, FieldsArrive) {
  // In the raw string the two characters \n reach the JSON parser as an escape, which turns them
  // into a real line break. The button's path "/Target" starts at the template's root, so it means
  // the child of CanvasFade.
  const json j = json::parse(R"({"name": "CanvasFade", "components": [
      {"type": "Canvas", "sortingOrder": 100, "catchesTouches": true, "renderMode": "camera",
       "matchWidthOrHeight": 1, "enabled": false}],
    "children": [
      {"name": "Target", "components": [{"type": "UiProbe"}]},
      {"name": "Text_Result", "components": [
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 150]},
        {"type": "Text", "text": "GOAL!\nSTAGE 07", "fontSize": 96, "align": "right", "valign": "top",
         "color": [1, 0.9, 0.2], "outlineWidth": 4, "shadowOffset": [6, -6], "wrap": true}]},
      {"name": "Gauge", "components": [
        {"type": "RectTransform", "stretch": true},
        {"type": "Image", "shape": "star", "fillMethod": "vertical", "fillAmount": 0.25, "fillFromEnd": true,
         "cornerRadius": 12, "raycastTarget": false}]},
      {"name": "Button_Start", "components": [
        {"type": "RectTransform"},
        {"type": "Button", "target": "/Target", "component": "UiProbe", "operation": "PushStartButton",
         "interactable": false}]}]})");
  engine::Object* top = Build(j);
  // Fatal on purpose, because the rest of the test dereferences `top`.
  ASSERT_NE(top, nullptr);

  const auto* canvas = top->GetComponent<engine::Canvas>();
  EXPECT_EQ(canvas->sortingOrder, 100);
  EXPECT_TRUE(canvas->catchesTouches);
  EXPECT_EQ(canvas->renderMode, engine::CanvasRenderMode::Camera);
  EXPECT_FALSE(canvas->Enabled());
  // A match of 1 scales by height alone: 2400 over the reference height of 1920 gives 1.25, where
  // the width would give 1080 / 1080 = 1.
  EXPECT_FLOAT_EQ(canvas->ScaleFor({1080, 2400}), 1.25f) << "matches the height";
  // Nothing in the test adds the system by hand, so finding it shows that instantiating a canvas
  // is enough.
  ASSERT_NE(scene_.GetSystem<engine::UiSystem>(), nullptr) << "the canvas brought the UI system";

  const auto* text = top->FindChild("Text_Result")->GetComponent<engine::Text>();
  EXPECT_EQ(text->GetText(), "GOAL!\nSTAGE 07");
  EXPECT_FLOAT_EQ(text->FontSize(), 96.0f);
  EXPECT_EQ(text->align, engine::TextAlign::Right);
  EXPECT_EQ(text->valign, engine::TextVAlign::Top);
  // The JSON gives three numbers, and the missing alpha is filled in as 1.
  EXPECT_EQ(text->Color(), glm::vec4(1, 0.9f, 0.2f, 1));
  EXPECT_FLOAT_EQ(text->outlineWidth, 4.0f);
  EXPECT_EQ(text->shadowOffset, glm::vec2(6, -6));
  EXPECT_TRUE(text->wrap);
  const auto* textRect = top->FindChild("Text_Result")->GetComponent<engine::RectTransform>();
  EXPECT_EQ(textRect->anchorMax, glm::vec2(1, 1));
  // The "size" field lands in sizeDelta. With the anchors spanning the parent's full width, an x
  // of 0 means exactly as wide as the parent, and y is a height of 150.
  EXPECT_EQ(textRect->sizeDelta, glm::vec2(0, 150));

  const auto* image = top->FindChild("Gauge")->GetComponent<engine::Image>();
  EXPECT_EQ(image->shape, engine::ImageShape::Star);
  EXPECT_EQ(image->fillMethod, engine::FillMethod::Vertical);
  EXPECT_FLOAT_EQ(image->FillAmount(), 0.25f);
  EXPECT_TRUE(image->fillFromEnd);
  EXPECT_FLOAT_EQ(image->cornerRadius, 12.0f);
  EXPECT_FALSE(image->raycastTarget);
  const auto* gaugeRect = top->FindChild("Gauge")->GetComponent<engine::RectTransform>();
  // "stretch" is a short form: it puts the anchors at opposite corners of the parent and zeroes
  // sizeDelta, so the element fills its parent.
  EXPECT_EQ(gaugeRect->anchorMin, glm::vec2(0, 0));
  EXPECT_EQ(gaugeRect->anchorMax, glm::vec2(1, 1));
  EXPECT_EQ(gaugeRect->sizeDelta, glm::vec2(0, 0));

  auto* button = top->FindChild("Button_Start")->GetComponent<engine::Button>();
  EXPECT_FALSE(button->Interactable());
  // The target is kept as a handle, so it is compared with the child's Handle() and not with a
  // pointer.
  EXPECT_EQ(button->target, top->FindChild("Target")->Handle());
  EXPECT_TRUE(button->Click()) << "code may still click it";
  // Click ran the operation named in the JSON on the probe, exactly once, although interactable is
  // false.
  EXPECT_EQ(top->FindChild("Target")->GetComponent<ui_test::UiProbe>()->starts, 1);
}

TEST_F(UiTemplateTest, BadFieldsRefuseTheTemplateAndNameTheField) {
  struct Case {
    json component;
    // Matched as a substring, so an entry such as "field 'color'" pins the field name and leaves
    // the rest of the wording free.
    const char* expected;  // part of the error message
  };
  // Each component has one bad or missing field under test. The '/NoSuchObject' button also leaves
  // out 'component', and the path error is the one that must be reported.
  const Case cases[] = {
      {{{"type", "Button"}, {"component", "NoSuchType"}, {"operation", "PushStartButton"}},
       "field 'component': unknown component type 'NoSuchType'"},
      {{{"type", "Button"}, {"component", "UiProbe"}, {"operation", "PushNothing"}},
       "field 'operation': 'PushNothing' is not an operation of UiProbe"},
      {{{"type", "Button"}, {"component", "UiProbe"}}, "field 'operation': missing"},
      {{{"type", "Button"}, {"target", "/NoSuchObject"}, {"operation", "PushStartButton"}},
       "no object at path '/NoSuchObject'"},
      {{{"type", "Text"}, {"align", "middle"}}, "field 'align': unknown value 'middle'"},
      {{{"type", "Text"}, {"fontSize", "big"}}, "field 'fontSize': expected a number"},
      {{{"type", "Text"}, {"fontSize", 0}}, "field 'fontSize': expected a positive size"},
      {{{"type", "Text"}, {"valign", 2}}, "field 'valign': expected a string"},
      {{{"type", "Image"}, {"shape", "hexagon"}}, "field 'shape': unknown value 'hexagon'"},
      {{{"type", "Image"}, {"fillAmount", 1.5}}, "field 'fillAmount': expected a number from 0 to 1"},
      {{{"type", "Image"}, {"color", "red"}}, "field 'color'"},
      {{{"type", "Canvas"}, {"matchWidthOrHeight", 2}}, "field 'matchWidthOrHeight'"},
      {{{"type", "Canvas"}, {"renderMode", "world"}}, "field 'renderMode': unknown value 'world'"},
      {{{"type", "Canvas"}, {"sortingOrder", 1.5}}, "field 'sortingOrder': expected a whole number"},
      {{{"type", "RectTransform"}, {"size", {1}}}, "field 'size': expected [x, y]"},
  };
  for (const Case& c : cases) {
    // Counted anew for each case because the cases share one scene; a leftover object is then
    // blamed on the case that left it.
    const size_t before = scene_.ObjectCount();
    // json::array states the list outright, so nlohmann does not have to deduce array or object
    // from the braces.
    const json j = {{"name", "Broken"}, {"components", json::array({c.component})}};
    engine::Error error;
    EXPECT_EQ(Build(j, &error), nullptr) << c.component.dump();
    EXPECT_NE(error.Message().find(c.expected), std::string::npos)
        << c.component.dump() << "\n  gave: " << error.Message();
    scene_.Frame(1.0f / 60.0f);  // the refused copy is removed at the end of the frame
    EXPECT_EQ(scene_.ObjectCount(), before) << c.component.dump();
  }
}

TEST_F(UiTemplateTest, IntegersShowInPlainDecimal) {
  // The component stands alone here, without an object or a scene, which is enough for setting and
  // reading its text.
  engine::Text text;
  // 1234567 would show digit grouping or an exponent, -3 the sign, and 2147483647 is the largest
  // 32-bit signed value.
  const std::pair<long long, const char*> cases[] = {
      {0, "0"}, {7, "7"}, {1500, "1500"}, {1234567, "1234567"}, {-3, "-3"}, {2147483647, "2147483647"}};
  for (const auto& [value, shown] : cases) {
    text.SetInt(value);
    EXPECT_EQ(text.GetText(), shown);
  }
}

}  // namespace
