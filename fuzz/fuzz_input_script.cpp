// Input scripts: any text parses or fails with a line number; a parsed script
// replays in frame order without a crash.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/input/input.h"
#include "engine/input/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  engine::InputScript script;
  engine::Error error;
  if (!script.Parse(text, "fuzz.txt", &error)) {
    if (error.where.rfind("line ", 0) != 0) std::abort();
    return 0;
  }
  engine::Input input;
  for (long long frame = 1; frame <= 200; ++frame) {
    input.BeginFrame();
    script.Apply(frame, input);
  }
  return 0;
}
