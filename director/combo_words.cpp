#include "director/combo_words.h"

#include <algorithm>
#include <cmath>

#include "director/comfort_settings.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_group.h"

namespace game {

namespace {
constexpr float kEase = 30.0f;      // per second: half of a move each frame
constexpr float kMakeRoom = 0.85f;  // of a slot the last word must have risen before the next shows
}  // namespace

float ComboWords::RankAlpha(int rank) {
  static const float kAlphas[kReadable] = {1.0f, 0.8f, 0.55f};
  return rank >= 0 && rank < kReadable ? kAlphas[rank] : 0.0f;
}

std::vector<engine::ObjectHandle> ComboWords::Words() const {
  std::vector<engine::ObjectHandle> out;
  for (const Word& w : words_) out.push_back(w.object);
  return out;
}

void ComboWords::Update() {
  engine::Scene& scene = GetScene();
  engine::Object* canvas = scene.FindPath("Canvas_GameMain");
  // Forget words that are gone; take on new ones, newest last.
  words_.erase(std::remove_if(words_.begin(), words_.end(),
                              [&scene](const Word& w) {
                                const engine::Object* o = scene.Resolve(w.object);
                                return !o || o->PendingRemoval();
                              }),
               words_.end());
  if (canvas) {
    for (engine::Object* child : canvas->Children()) {
      if (child->Name() != kWordName || child->PendingRemoval()) continue;
      const engine::ObjectHandle h = child->Handle();
      if (std::none_of(words_.begin(), words_.end(), [h](const Word& w) { return w.object == h; })) {
        words_.push_back(Word{h, 0.0f, words_.empty() ? 1.0f : 0.0f});
      }
    }
  }
  const float step = std::min(1.0f, scene.DeltaTime() * kEase);
  const bool reduced = ReducedMotion(scene);
  const int count = static_cast<int>(words_.size());
  for (int i = 0; i < count; ++i) {
    Word& w = words_[static_cast<size_t>(i)];
    engine::Object* o = scene.Resolve(w.object);
    if (!o) continue;
    const int rank = count - 1 - i;
    w.lift += (kSlot * static_cast<float>(rank) - w.lift) * step;
    float wanted = RankAlpha(rank);
    if (rank == 0 && i > 0 && words_[static_cast<size_t>(i - 1)].lift < kMakeRoom * kSlot) {
      wanted = 0.0f;  // the newest shows once the one before has made room
    }
    // A word pushed past the readable ones drops out at once, then fades.
    if (rank >= kReadable) w.alpha = std::min(w.alpha, 0.25f);
    w.alpha += (wanted - w.alpha) * step;
    if (i == count - 1 && wanted == 0.0f && w.lift == 0.0f) w.alpha = 0.0f;
    o->SetLocalPosition({0.0f, w.lift, 0.0f});
    engine::UiGroup* group = o->GetComponent<engine::UiGroup>();
    if (!group) group = &o->AddComponent<engine::UiGroup>();
    group->SetAlpha(w.alpha);
    if (reduced) {
      // No pop, no shake: the animation's size and sideways moves are undone.
      o->SetLocalScale({1.0f, 1.0f, 1.0f});
      if (engine::RectTransform* r = o->GetComponent<engine::RectTransform>()) r->anchoredPosition.x = 0.0f;
    }
  }
}

}  // namespace game
