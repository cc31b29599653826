// SS: the screenshot key.
//
// Every frame: when the S key (key code 115) went down in this frame, the
// screen is captured at its native size into "image.png" in the data
// folder (the engine's place for screen captures). A device without a
// keyboard never saves one.
//
// Not here: the capture itself (engine/services/screen_capture.h).
#pragma once

#include "engine/scene/component.h"

namespace game {

class SS final : public engine::Component {
 public:
  static constexpr int kKey = 115;  // 's'

  void Update() override;
};

}  // namespace game
