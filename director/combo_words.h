// ComboWords: gives every evaluation word on the play screen its own place.
//
// The director drops each word ("GOOD" ... "AWESOME!!!!", "OOPS...") at the
// same spot, where a quick run of near passes would pile them up. This
// component, on the director's object, runs after the animators and stacks
// the live words upward: the newest at the spot, each older one pushed one
// slot (kSlot reference pixels) higher and dimmed, and any beyond the third
// faded out, so at most three are readable at once. Moves are eased over a
// few frames. With reduced motion the words do not pop or shake: they keep
// their full size and their spot across.
//
// It moves words only through their objects' local positions and a UiGroup
// (ui/ui_group.h) that it adds, never touching their animation, text,
// counts or removal (the director's).
//
// Not here: choosing and counting words (game_main_results.cpp).
#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class ComboWords final : public engine::Component {
 public:
  static constexpr float kSlot = 150.0f;  // reference pixels between stacked words
  static constexpr int kReadable = 3;     // words readable at once
  static constexpr const char* kWordName = "Text_Evaluation";

  int ExecutionOrder() const override { return 1100; }  // after the animators
  void Update() override;

  // The live words, oldest first, for tests.
  std::vector<engine::ObjectHandle> Words() const;
  // The alpha a word at `rank` (0: the newest) is shown at.
  static float RankAlpha(int rank);

 private:
  struct Word {
    engine::ObjectHandle object;
    float lift = 0.0f;   // reference pixels above its spot, eased
    float alpha = 1.0f;  // eased
  };
  std::vector<Word> words_;
};

}  // namespace game
