// SdlInput: turns one SDL event into engine Input, with no SDL calls of its own.
//
// The left mouse button, the first finger on the screen and the space bar
// drive the primary pointer (mouse events that SDL makes up from touches,
// and touches it makes up from the mouse, are dropped so nothing counts
// twice; fingers after the first are ignored until it lifts). The pointer
// position follows the mouse and the first finger, in window pixels.
// Key presses (not auto-repeats) are reported with their SDL keycode.
// Losing focus releases the pointer so nothing stays held. The window
// frontend calls this for every event; tests build SDL_Event values.
//
// Not here: polling SDL, text input, game controllers.
#pragma once

#include <SDL.h>

#include <glm/glm.hpp>

namespace engine {

class Input;

// What an event meant beyond the input it fed.
struct SdlEventResult {
  bool quit = false;          // the window was closed
  int focus = 0;              // +1 focus gained, -1 lost, 0 no change
  bool resized = false;       // the window (and drawable) size changed
};

// From window pixels to the game's screen pixels (a letterboxed play area,
// a drawable larger than the window): game = window * scale - offset.
struct PointerMapping {
  glm::vec2 scale{1.0f, 1.0f};
  glm::vec2 offset{0.0f, 0.0f};
  glm::vec2 Apply(const glm::vec2& window) const { return window * scale - offset; }
};

// Which finger is the primary pointer; kept between events.
struct SdlTouchState {
  bool fingerDown = false;
  SDL_FingerID finger = 0;
};

// Feeds one event into `input`. `windowSize` is the window in pixels
// (touch positions arrive normalised to 0..1); positions are given to the
// input through `mapping`.
SdlEventResult ApplySdlEvent(const SDL_Event& event, glm::vec2 windowSize, SdlTouchState& touch, Input& input,
                             const PointerMapping& mapping = {});

}  // namespace engine
