// CommandLine: the program's options, declared by the engine and the game.
//
// Options are "--name", "--name VALUE" or "--name=VALUE". A flag takes no
// value ("--headless=no" is an error, not a switch turned on); a flag with an
// optional value takes it with "--name=VALUE" only. `--help` output lists every
// declared option with its help line. Parsing stops at the first bad option
// and says which.
//
// Not here: short options, positional arguments, configuration files.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class CommandLine {
 public:
  // A flag: "--name"; `onSet` is called with an empty value. "--name=VALUE" is refused.
  void AddFlag(std::string name, std::string help, std::function<void(const std::string& value)> onSet);
  // A flag with an optional value: "--name" (empty value) or "--name=VALUE".
  // `parse` returns false to reject the value.
  void AddFlagWithValue(std::string name, std::string valueName, std::string help,
                        std::function<bool(const std::string& value)> parse);
  // An option with a value: "--name VALUE" or "--name=VALUE". `parse` returns
  // false to reject the value (the error names the option and the value).
  void AddOption(std::string name, std::string valueName, std::string help,
                 std::function<bool(const std::string& value)> parse);

  // Parses argv[1..]. False with `error` set on an unknown option, a missing
  // or rejected value. Sets HelpRequested() on --help.
  bool Parse(int argc, const char* const* argv, std::string* error);
  bool HelpRequested() const { return help_; }
  std::string Help(const std::string& program) const;

 private:
  struct Option {
    std::string name, valueName, help;
    bool takesValue;
    bool optionalValue;
    std::function<void(const std::string&)> onFlag;
    std::function<bool(const std::string&)> parse;
  };
  std::vector<Option> options_;
  bool help_ = false;
};

// Number parsing for option values: whole string, C locale. False if not a number.
bool ParseInt64(const std::string& text, long long& out);
bool ParseSize(const std::string& text, int& width, int& height);  // "540x960"

}  // namespace engine
