/*
 * Turns a text script into a list of events and replays them into an Input by frame number. Parse
 * fills a local list and installs it only after the last line is accepted, so a failed load keeps
 * the earlier script and its position. Since accepted frames never decrease, Apply needs just one
 * forward cursor.
 */
#include "engine/input/input_script.h"

#include <locale>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/read_file.h"
#include "engine/input/input.h"

namespace engine {

bool InputScript::Parse(const std::string& text, const std::string& source, Error* error) {
  std::vector<Event> events;
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  std::string line;
  long long lineNo = 0, lastFrame = 0;
  auto fail = [&](const std::string& what) {
    Error e{source, "line " + std::to_string(lineNo), what};
    LOG_ERROR("%s", e.Message().c_str());
    if (error) *error = e;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    // Keeps '.' as the decimal point in move coordinates whatever the global locale is.
    words.imbue(std::locale::classic());
    long long frame;
    std::string verb;
    if (!(words >> frame)) {
      std::string rest;
      // The failed read leaves `words` unusable, so a fresh stream looks at the line again: "abc
      // down" is an error, while spaces alone are skipped.
      if (std::istringstream(line) >> rest) return fail("expected '<frame> <event>'");
      continue;  // blank or comment
    }
    if (!(words >> verb)) return fail("missing event after frame number");
    if (frame < 1) return fail("frame numbers start at 1");
    // Equal frames pass, so several events can share one frame.
    if (frame < lastFrame) return fail("frame " + std::to_string(frame) + " comes before an earlier line's");
    lastFrame = frame;
    Event e{frame, Kind::Down};
    if (verb == "down") e.kind = Kind::Down;
    else if (verb == "up") e.kind = Kind::Up;
    else if (verb == "tap") e.kind = Kind::Tap;
    else if (verb == "move") {
      e.kind = Kind::Move;
      if (!(words >> e.x >> e.y)) return fail("'move' needs x and y");
    } else if (verb == "key") {
      e.kind = Kind::Key;
      if (!(words >> e.key)) return fail("'key' needs a key code");
    } else {
      return fail("unknown event '" + verb + "'");
    }
    std::string extra;
    // Catches leftovers such as the 3 in "7 down 3".
    if (words >> extra) return fail("unexpected '" + extra + "'");
    events.push_back(e);
  }
  events_ = std::move(events);
  next_ = 0;
  return true;
}

bool InputScript::LoadFile(const std::string& file, Error* error) {
  // Hours of one event every frame; real scripts are a few kilobytes.
  constexpr size_t kMaxScriptBytes = 16u << 20;
  std::string text, why;
  if (!ReadFile(file, kMaxScriptBytes, text, &why)) {
    Error e{file, "", "cannot read input script: " + why};
    LOG_ERROR("%s", e.Message().c_str());
    if (error) *error = e;
    return false;
  }
  return Parse(text, file, error);
}

void InputScript::Apply(long long frame, Input& input) {
  // Events of skipped frames are caught up: a call for frame 5 straight after frame 2 applies
  // those of 3, 4 and 5, in file order.
  while (next_ < events_.size() && events_[next_].frame <= frame) {
    const Event& e = events_[next_++];
    switch (e.kind) {
      case Kind::Down: input.SetPointer(PointerSource::Script, true); break;
      case Kind::Up: input.SetPointer(PointerSource::Script, false); break;
      // Leaves both edges set and the pointer up; if another source is holding the pointer,
      // neither call makes an edge.
      case Kind::Tap:
        input.SetPointer(PointerSource::Script, true);
        input.SetPointer(PointerSource::Script, false);
        break;
      case Kind::Move: input.SetPointerPosition({e.x, e.y}); break;
      case Kind::Key: input.PressKey(e.key); break;
    }
  }
}

}  // namespace engine
