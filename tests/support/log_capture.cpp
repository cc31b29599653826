/*
 * Each logged line travels from the engine's sink through a static function, which gets the
 * capturing object back from its context pointer and appends to that object's list. The queries
 * scan this list in arrival order.
 */
#include "tests/support/log_capture.h"

namespace test_support {

LogCapture::LogCapture() { engine::SetLogSink(&LogCapture::Sink, this); }

// The log holds a raw pointer to this object, so it must let go before the list is destroyed.
LogCapture::~LogCapture() { engine::SetLogSink(nullptr, nullptr); }

void LogCapture::Sink(engine::LogLevel level, const std::string& line, void* self) {
  static_cast<LogCapture*>(self)->lines_.push_back(Line{level, line});
}

std::vector<std::string> LogCapture::Lines(engine::LogLevel least) const {
  std::vector<std::string> out;
  for (const Line& l : lines_) {
    if (l.level >= least) out.push_back(l.text);
  }
  return out;
}

int LogCapture::Count(const std::string& part, engine::LogLevel least) const {
  int n = 0;
  for (const Line& l : lines_) n += l.level >= least && l.text.find(part) != std::string::npos ? 1 : 0;
  return n;
}

bool LogCapture::EndsWith(const std::string& suffix) const {
  for (const Line& l : lines_) {
    // The size test comes first because the unsigned subtraction would wrap on a shorter line.
    if (l.text.size() >= suffix.size() && l.text.compare(l.text.size() - suffix.size(), suffix.size(), suffix) == 0) {
      return true;
    }
  }
  return false;
}

std::string LogCapture::Text() const {
  std::string out;
  for (const Line& l : lines_) out += l.text + "\n";
  return out;
}

}  // namespace test_support
