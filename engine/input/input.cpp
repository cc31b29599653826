/*
 * Merges the pointer sources into one pointer, with an edge only when the first source goes down
 * or the last is released. Edges and key presses gather until BeginFrame; held sources outlast it.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace engine {

bool Input::GetKeyDown(int key) const { return std::find(keys_.begin(), keys_.end(), key) != keys_.end(); }

void Input::BeginFrame() {
  wentDown_ = false;
  wentUp_ = false;
  keys_.clear();
}

void Input::SetPointer(PointerSource source, bool down) {
  const unsigned bit = 1u << static_cast<unsigned>(source);
  const bool wasHeld = held_ != 0;
  held_ = down ? (held_ | bit) : (held_ & ~bit);
  const bool isHeld = held_ != 0;
  // With Mouse held (1), adding SpaceBar (4) makes held_ 5 and no edge.
  if (!wasHeld && isHeld) wentDown_ = true;
  if (wasHeld && !isHeld) wentUp_ = true;
}

void Input::PressKey(int key) {
  if (!GetKeyDown(key)) keys_.push_back(key);
}

void Input::ReleaseAll() {
  if (held_ != 0) wentUp_ = true;
  held_ = 0;
}

}  // namespace engine
