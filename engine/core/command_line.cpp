/*
 * Matches each argument against the declared options and hands its text to that option's callback.
 * Callbacks run as the arguments are read, so when a later one is refused, the earlier ones have
 * already taken effect. The two booleans stored with an option decide how its value is found and
 * which of its two callbacks is called; the other is left null.
 */
#include "engine/core/command_line.h"

#include <cerrno>
#include <cstdlib>

namespace engine {

void CommandLine::AddFlag(std::string name, std::string help, std::function<void(const std::string&)> onSet) {
  options_.push_back(Option{std::move(name), "", std::move(help), false, false, std::move(onSet), nullptr});
}

void CommandLine::AddFlagWithValue(std::string name, std::string valueName, std::string help,
                                   std::function<bool(const std::string&)> parse) {
  options_.push_back(Option{std::move(name), std::move(valueName), std::move(help), false, true, nullptr, std::move(parse)});
}

void CommandLine::AddOption(std::string name, std::string valueName, std::string help,
                            std::function<bool(const std::string&)> parse) {
  options_.push_back(Option{std::move(name), std::move(valueName), std::move(help), true, false, nullptr, std::move(parse)});
}

bool CommandLine::Parse(int argc, const char* const* argv, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      // Parsing goes on after this, so a bad option later in the line still makes it fail.
      help_ = true;
      continue;
    }
    if (arg.rfind("--", 0) != 0) {
      if (error) *error = "unexpected argument '" + arg + "' (see --help)";
      return false;
    }
    std::string name = arg.substr(2), value;
    bool hasValue = false;
    // Only the first '=' splits: "--a=b=c" gives name "a" and value "b=c".
    if (const size_t eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      hasValue = true;
    }
    const Option* option = nullptr;
    // The search doesn't stop at a match, so of two options with the same name the later declared
    // wins.
    for (const Option& o : options_) {
      if (o.name == name) option = &o;
    }
    if (!option) {
      if (error) *error = "unknown option --" + name + " (see --help)";
      return false;
    }
    // The next argument is never consumed here. "--name" and "--name=" both pass an empty value.
    if (option->optionalValue) {
      if (!option->parse(value)) {
        if (error) *error = "option --" + name + ": bad value '" + value + "' (expected " + option->valueName + ")";
        return false;
      }
      continue;
    }
    if (!option->takesValue) {
      if (hasValue) {
        if (error) *error = "option --" + name + " takes no value (found '" + value + "')";
        return false;
      }
      option->onFlag(value);
      continue;
    }
    if (!hasValue) {
      if (i + 1 >= argc) {
        if (error) *error = "option --" + name + " needs a value (" + option->valueName + ")";
        return false;
      }
      // The next argument is taken as it stands, even if it begins with "--".
      value = argv[++i];
    }
    if (!option->parse(value)) {
      if (error) *error = "option --" + name + ": bad value '" + value + "' (expected " + option->valueName + ")";
      return false;
    }
  }
  return true;
}

std::string CommandLine::Help(const std::string& program) const {
  std::string out = "usage: " + program + " [options]\n\noptions:\n";
  out += "  --help                  show this list and exit\n";
  for (const Option& o : options_) {
    std::string left = "  --" + o.name + (o.takesValue ? " " + o.valueName : o.optionalValue ? "[=" + o.valueName + "]" : "");
    // Pads to column 26, where the help text of the "--help" line starts; longer names get two
    // spaces instead.
    if (left.size() < 26) left.resize(26, ' ');
    else left += "  ";
    out += left + o.help + "\n";
  }
  return out;
}

bool ParseInt64(const std::string& text, long long& out) {
  if (text.empty()) return false;
  // strtoll sets errno on overflow but never clears it, so an old error would otherwise reject a
  // good number.
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  // The end must be the end of the text, which refuses "12a". `out` is left alone on failure.
  if (errno != 0 || end != text.c_str() + text.size()) return false;
  out = v;
  return true;
}

bool ParseSize(const std::string& text, int& width, int& height) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  long long w = 0, h = 0;
  // "540x960" splits into "540" and "960"; a second 'x' stays in the height and fails there.
  if (!ParseInt64(text.substr(0, x), w) || !ParseInt64(text.substr(x + 1), h)) return false;
  if (w < 16 || h < 16 || w > 16384 || h > 16384) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace engine
