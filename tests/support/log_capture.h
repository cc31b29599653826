// LogCapture: the log lines written while it lives, for tests of what is logged.
//
// Installs itself as the log's sink (engine/core/log.h) on construction and
// removes it on destruction; one at a time. Lines keep their level, so a test
// can ask about errors only.
//
// Not here: silencing the log (lines still go to stderr), threads.
#pragma once

#include <string>
#include <vector>

#include "engine/core/log.h"

namespace test_support {

class LogCapture {
 public:
  struct Line {
    engine::LogLevel level;
    std::string text;
  };

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // The texts of the lines at `least` or above, in order.
  std::vector<std::string> Lines(engine::LogLevel least = engine::LogLevel::Debug) const;
  // How many lines at `least` or above contain `part`.
  int Count(const std::string& part, engine::LogLevel least = engine::LogLevel::Debug) const;
  bool Contains(const std::string& part) const { return Count(part) > 0; }
  // Whether some line ends with `suffix`.
  bool EndsWith(const std::string& suffix) const;
  // Every line, each ending with '\n' (for failure messages).
  std::string Text() const;
  void Clear() { lines_.clear(); }

 private:
  static void Sink(engine::LogLevel level, const std::string& line, void* self);
  std::vector<Line> lines_;
};

}  // namespace test_support
