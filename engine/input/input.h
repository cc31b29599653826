// Input: the primary pointer and key presses, as seen by one frame.
//
// The primary pointer is the left mouse button, the first finger on a touch
// screen, or the space bar (the desktop stand-in for a held finger); it is
// down while any of them is down. Per frame it reads as went down / is down /
// went up; a press and release inside one frame reports both edges. Keys are
// reported as pressed in the frame their key went down (codes as SDL
// keycodes: 's' is 115). The window, the headless harness and recorded input
// scripts all feed the same object.
//
// Not here: multi-touch, gestures, text entry, device polling (render/ feeds us).
#pragma once

#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class PointerSource { Mouse = 0, Touch = 1, SpaceBar = 2, Script = 3 };

class Input {
 public:
  // Reading, for the frame in progress.
  bool GetPointerDown() const { return wentDown_; }
  bool GetPointer() const { return held_ != 0; }
  bool GetPointerUp() const { return wentUp_; }
  // Pointer position in window pixels, origin top-left.
  glm::vec2 PointerPosition() const { return position_; }
  bool GetKeyDown(int key) const;

  // Feeding. BeginFrame clears the previous frame's edges and key presses.
  void BeginFrame();
  void SetPointer(PointerSource source, bool down);
  void SetPointerPosition(const glm::vec2& pixels) { position_ = pixels; }
  void PressKey(int key);
  // Releases every source (focus lost: no button stays stuck down).
  void ReleaseAll();

 private:
  unsigned held_ = 0;  // one bit per PointerSource
  bool wentDown_ = false;
  bool wentUp_ = false;
  glm::vec2 position_{0.0f};
  std::vector<int> keys_;
};

}  // namespace engine
