// Evaluation words stacked on the play screen: each its own place, older ones
// pushed up and dimmed, never more than three readable, none overlapping; and
// the calm of reduced motion, for the words and the result window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "director/combo_words.h"
#include "director/comfort_settings.h"
#include "director/game_main.h"
#include "engine/scene/object.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_group.h"
#include "tests/support/game_fixture.h"
#include "tests/support/layout_audit.h"

namespace game {
namespace {

constexpr float kReadableAlpha = 0.3f;  // below this a word no longer reads

// The words on screen now with how strongly each shows.
std::vector<AuditElement> ShownWords(GameFixture& game) {
  static const LayoutAudit audit;
  std::vector<AuditElement> words;
  for (const AuditElement& e : audit.Collect(game.Scene())) {
    if (e.text && e.object->Name() == ComboWords::kWordName) words.push_back(e);
  }
  return words;
}

bool Overlap(const engine::ScreenRect& a, const engine::ScreenRect& b) {
  return std::min(a.max.x, b.max.x) > std::max(a.min.x, b.min.x) + 1.0f &&
         std::min(a.max.y, b.max.y) > std::max(a.min.y, b.min.y) + 1.0f;
}

// A run of words as fast as a bonus stage gives them (one every 6 frames),
// with a hit's "OOPS..." among them: checked every frame.
void CheckBurst(GameFixture& game, int& mostReadable) {
  GameMain& d = game.Director();
  for (int n = 0; n < 14; ++n) {
    if (n == 7) d.SubStartFailText();
    else d.SubStartEvaluationText();
    for (int f = 0; f < 6; ++f) {
      game.Step();
      std::vector<AuditElement> readable;
      for (const AuditElement& e : ShownWords(game)) {
        if (e.alpha >= kReadableAlpha) readable.push_back(e);
      }
      mostReadable = std::max(mostReadable, static_cast<int>(readable.size()));
      for (size_t i = 0; i < readable.size(); ++i) {
        for (size_t j = i + 1; j < readable.size(); ++j) {
          EXPECT_FALSE(Overlap(readable[i].ink, readable[j].ink))
              << "word " << n << " frame " << f << ": "
              << readable[i].object->GetComponent<engine::Text>()->GetText() << " over "
              << readable[j].object->GetComponent<engine::Text>()->GetText();
        }
      }
    }
  }
}

TEST(ComboWords, AQuickRunOfWordsStacksUpwardWithAtMostThreeReadable) {
  GameFixture game;
  ASSERT_TRUE(game.Ok());
  ASSERT_TRUE(game.StartRun());
  int mostReadable = 0;
  CheckBurst(game, mostReadable);
  EXPECT_EQ(mostReadable, ComboWords::kReadable);
  // The newest word sits lowest, the older ones above it in order.
  std::vector<AuditElement> words = ShownWords(game);
  ASSERT_GE(words.size(), 3u);
  ComboWords& stack = *game.Scene().Find("GameCb")->GetComponent<ComboWords>();
  const std::vector<engine::ObjectHandle> order = stack.Words();
  ASSERT_GE(order.size(), 3u);
  auto top = [&](engine::ObjectHandle h) {
    for (const AuditElement& e : words) {
      if (e.object->Handle() == h) return e.ink.min.y;
    }
    return -1.0f;
  };
  const size_t n = order.size();
  EXPECT_LT(top(order[n - 1]), 1e9f);
  EXPECT_GT(top(order[n - 1]), top(order[n - 2]));  // screen y grows downward
  EXPECT_GT(top(order[n - 2]), top(order[n - 3]));
}

TEST(ComboWords, ReducedMotionKeepsWordsStillInSizeAndAcross) {
  GameFixture game;
  ASSERT_TRUE(game.Ok());
  ASSERT_TRUE(game.StartRun());
  game.Scene().Find("GameCb")->GetComponent<ComfortSettings>()->SetReducedMotion(true);
  GameMain& d = game.Director();
  d.SubStartFailText();  // the word that shakes
  for (int f = 0; f < 30; ++f) {
    game.Step();
    for (const engine::ObjectHandle h : game.Scene().Find("GameCb")->GetComponent<ComboWords>()->Words()) {
      const engine::Object* o = game.Scene().Resolve(h);
      ASSERT_NE(o, nullptr);
      EXPECT_EQ(o->LocalScale().x, 1.0f) << "frame " << f;
      EXPECT_EQ(o->GetComponent<engine::RectTransform>()->anchoredPosition.x, 0.0f) << "frame " << f;
    }
  }
  int mostReadable = 0;
  CheckBurst(game, mostReadable);
  EXPECT_LE(mostReadable, ComboWords::kReadable);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The result window's reveal overshoots its parts' size and shakes a game
// over's headline; with reduced motion nothing grows past full size or shakes.
TEST(CalmMotion, ReducedMotionTakesTheBouncesOutOfTheResultWindow) {
  for (const bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
    GameFixture::Options o;
    o.stage = 2;
    GameFixture game(o);
    ASSERT_TRUE(game.Ok());
    game.Scene().Find("GameCb")->GetComponent<ComfortSettings>()->SetReducedMotion(reduced);
    ASSERT_TRUE(game.StartRun());
    game.H().PointerDown();  // held through stage 2: caught
    ASSERT_TRUE(game.StepUntilStatus(GAME_STATUS::IS_GAME_OVER, 9000));
    float largest = 0.0f, widestShake = 0.0f;
    engine::Object& window = *game.Scene().FindPath("Canvas_Result/Image_ResultWindow");
    engine::Object& headline = *window.FindChild("Text_Result");
    for (int f = 0; f < 120; ++f) {
      game.Step();
      for (engine::Object* o : {&window, window.FindChild("Icon_Coin"), window.FindChild("Text_Claim")}) {
        largest = std::max({largest, o->LocalScale().x, o->LocalScale().y});
      }
      widestShake = std::max(widestShake, std::abs(headline.GetComponent<engine::RectTransform>()->anchoredPosition.x));
    }
    if (reduced) {
      EXPECT_LE(largest, 1.0f);
      EXPECT_EQ(widestShake, 0.0f);
    } else {
      EXPECT_GT(largest, 1.0f);
      EXPECT_GT(widestShake, 10.0f);
    }
  }
}

}  // namespace
}  // namespace game
