// ObjectHandle: a reference to a scene object that outlives it safely.
//
// A slot index with a generation. When the object is removed its slot's
// generation moves on, so an old handle resolves to null instead of to freed
// memory or to the slot's next object. Hold these, not Object*, in anything
// that lives past a frame (timed sequences, callbacks, other components).
#pragma once

#include <cstdint>

namespace engine {

struct ObjectHandle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live object

  bool IsNull() const { return generation == 0; }
  friend bool operator==(const ObjectHandle&, const ObjectHandle&) = default;
};

}  // namespace engine
