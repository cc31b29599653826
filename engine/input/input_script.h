// InputScript: recorded input, replayed frame by frame.
//
// A text file, one event per line, '#' starts a comment:
//   <frame> down            the pointer goes down (held until "up")
//   <frame> up              the pointer goes up
//   <frame> tap             down and up within that frame
//   <frame> move <x> <y>    the pointer moves to window pixel (x, y)
//   <frame> key <code>      a key press (SDL keycode; 's' is 115)
// Events are applied at the start of their frame (frames count from 1), in
// file order. Frames must not go backwards.
//
// Not here: recording (the harness writes scripts in tests by hand).
#pragma once

#include <string>
#include <vector>

#include "engine/core/error.h"

namespace engine {

class Input;

class InputScript {
 public:
  // Parses a script; false with `error` (line and fault) when malformed.
  bool Parse(const std::string& text, const std::string& source, Error* error);
  bool LoadFile(const std::string& file, Error* error);
  // Applies every event of this frame to `input`.
  void Apply(long long frame, Input& input);
  bool Finished() const { return next_ >= events_.size(); }

 private:
  enum class Kind { Down, Up, Tap, Move, Key };
  struct Event {
    long long frame;
    Kind kind;
    float x = 0, y = 0;
    int key = 0;
  };
  std::vector<Event> events_;
  size_t next_ = 0;
};

}  // namespace engine
