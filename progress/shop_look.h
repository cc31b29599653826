// ShopLook: what the skin shop shows beyond its rules, on the director's object.
//
// The skin in use is marked: while the shop's front item is the chosen skin,
// the panel's "Image_Selected" badge ("SELECTED") shows. A purchase gets a
// flourish: the bought figure jumps on its stand and a stream of coins flies
// from the status bar's balance to the purchase button (kFlyingCoins of
// them over about two thirds of a second), on the status canvas so they pass
// over everything. With reduced motion the jump is small and fewer coins fly.
//
// It watches the director and the carousel (a lock that opens while the shop
// is shown is a purchase) and writes only presentation: the badge, the
// figure's height on its stand, and coin images it makes and removes.
//
// Not here: prices, coins and saving (progress/game_main_skin_select.cpp),
// the carousel itself (engine/services/item_carousel.h).
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace game {

class ShopLook final : public engine::Component {
 public:
  static constexpr int kFlyingCoins = 10;
  static constexpr float kJumpSeconds = 0.6f;
  static constexpr float kJumpHeight = 0.22f;  // in the figure's stand units
  static constexpr float kCoinSeconds = 0.45f;
  static constexpr float kCoinStagger = 0.025f;

  int ExecutionOrder() const override { return 1100; }  // after the carousel's own moves
  void Update() override;

  // For tests: coins in flight, and the jump's height now.
  int CoinsInFlight() const { return static_cast<int>(coins_.size()); }
  float JumpHeight() const { return jumpLift_; }

 private:
  struct Coin {
    engine::ObjectHandle object;
    glm::vec2 from{0.0f}, to{0.0f};  // status canvas units
    float delay = 0.0f, age = 0.0f;
  };
  void StartFlourish(int item);
  void StepFlourish(float dt);
  void EndJump();

  std::vector<bool> wasLocked_;
  bool inShop_ = false;
  engine::ObjectHandle jumper_;  // the bought item's figure
  float jumpBase_ = 0.0f;
  float jumpTime_ = -1.0f;       // seconds into the jump; < 0: none
  float jumpLift_ = 0.0f;
  float jumpScale_ = 1.0f;
  std::vector<Coin> coins_;
};

}  // namespace game
