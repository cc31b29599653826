// Every text of the result card against what lies behind it: the words,
// counts and total at least 4.5:1 (relative luminance, as for body text),
// the headline at least 3:1 (large bold text). The background of a text is
// the nearest image of the card that holds its whole box.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "director/game_main.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/support/game_fixture.h"
#include "tests/support/layout_audit.h"

namespace game {
namespace {

double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
double Luminance(const glm::vec4& c) {
  return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}
double Contrast(const glm::vec4& a, const glm::vec4& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(ResultCard, EveryTextReadsAgainstItsBackground) {
  GameFixture game;
  ASSERT_TRUE(game.Ok());
  ASSERT_TRUE(game.StartRun());
  game.H().PointerDown();
  ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_GAME_CLEAR, 6000));
  game.H().PointerUp();
  game.Step(150);
  const LayoutAudit audit;
  const std::vector<AuditElement> all = audit.Collect(game.Scene());
  int checked = 0;
  for (const AuditElement& e : all) {
    if (!e.text || e.path.find("Canvas_Result/Image_ResultWindow/") != 0) continue;
    const engine::Text& text = *e.object->GetComponent<engine::Text>();
    if (e.object->Name() == engine::kTextShadowName) continue;  // drawn behind its text
    // The nearest image of the card (itself included) holding the text's box.
    const engine::Image* back = nullptr;
    for (const engine::Object* o = e.object->Parent(); o && !back; o = o->Parent()) {
      for (const AuditElement& b : all) {
        if (b.object != o || !b.image) continue;
        const bool holds = b.rect.min.x <= e.rect.min.x + 1 && b.rect.min.y <= e.rect.min.y + 1 &&
                           b.rect.max.x >= e.rect.max.x - 1 && b.rect.max.y >= e.rect.max.y - 1;
        if (holds) back = o->GetComponent<engine::Image>();
      }
      // A sibling band behind the text (the headline's) counts as its background.
      for (const AuditElement& b : all) {
        if (!b.image || b.text || b.object->Parent() != e.object->Parent() || b.object == e.object) continue;
        const bool holdsCentre = b.rect.Contains(e.rect.Center());
        if (holdsCentre && b.object->Parent() == o) back = b.object->GetComponent<engine::Image>();
      }
    }
    ASSERT_NE(back, nullptr) << e.path;
    const bool headline = e.object->Name() == "Text_Result";
    const double need = headline ? 3.0 : 4.5;
    const double got = Contrast(text.color, back->color);
    EXPECT_GE(got, need) << e.path << " \"" << text.GetText() << "\" on " << back->GetObject().Name();
    ++checked;
  }
  EXPECT_GE(checked, 2 + 9 * 2 + 2) << "headline, distance, nine words with their counts, total";
}

}  // namespace
}  // namespace game
