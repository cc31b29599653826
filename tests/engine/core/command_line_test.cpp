/*
 * Checks how command line words become engine settings, which errors bad words give, and what the
 * help text lists. The options are registered against a settings object first, and parsing then
 * writes the values into it. The parsing and error tests share one helper for this; the help test
 * builds its own parser because it has to question it afterwards.
 */
#include <gtest/gtest.h>

#include "engine/app/engine.h"
#include "engine/core/command_line.h"

namespace {

// Takes the words by value so that it can put the program name in front, where argv has it.
bool ParseArgs(std::vector<const char*> args, engine::EngineSettings& s, std::string* error) {
  args.insert(args.begin(), "stillstep");
  engine::CommandLine cl;
  engine::AddEngineOptions(cl, s);
  return cl.Parse(static_cast<int>(args.size()), args.data(), error);
}

TEST(CommandLineTest, EngineOptionsParse) {
  engine::EngineSettings s;
  std::string error;
  // Both spellings are mixed on purpose, a value as the next word and a value after '='. The lone
  // "-" after --report has to count as a value, not as an option.
  ASSERT_TRUE(ParseArgs({"--headless", "--frames", "120", "--seed=9", "--data-dir", "/tmp/d", "--report", "-",
                         "--size", "720x1280", "--screenshot", "60:/tmp/a.png", "--screenshot=90:/tmp/b.png"},
                        s, &error))
      << error;
  EXPECT_TRUE(s.headless);
  EXPECT_EQ(s.frames, 120);
  EXPECT_EQ(s.seed, 9u);
  EXPECT_EQ(s.dataDir, "/tmp/d");
  EXPECT_EQ(s.reportPath, "-");
  EXPECT_EQ(s.width, 720);
  EXPECT_EQ(s.height, 1280);
  ASSERT_EQ(s.screenshots.size(), 2u);
  // A repeated --screenshot adds to the list in the order given, and its value is split into frame
  // and path.
  EXPECT_EQ(s.screenshots[1].frame, 90);
  EXPECT_EQ(s.screenshots[1].path, "/tmp/b.png");
}

TEST(CommandLineTest, BadOptionsSayWhich) {
  struct Case {
    std::vector<const char*> args;
    const char* expect;
  };
  const std::vector<Case> cases = {
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "ten"}, "--frames: bad value 'ten'"},
      {{"--frames", "-3"}, "--frames: bad value"},
      {{"--size", "540"}, "--size: bad value"},
      {{"--screenshot", "x:/a.png"}, "--screenshot: bad value"},
      {{"--nope"}, "unknown option --nope"},
      {{"stray"}, "unexpected argument 'stray'"},
      {{"--frames", "0"}, "--frames: bad value '0'"},
      {{"--headless=no"}, "--headless takes no value (found 'no')"},
      {{"--fullscreen=0"}, "--fullscreen takes no value"},
  };
  for (const Case& c : cases) {
    engine::EngineSettings s;
    std::string error;
    EXPECT_FALSE(ParseArgs(c.args, s, &error)) << c.expect;
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
  }
}

TEST(CommandLineTest, HelpListsEveryOption) {
  engine::EngineSettings s;
  engine::CommandLine cl;
  engine::AddEngineOptions(cl, s);
  const char* argv[] = {"stillstep", "--help"};
  // Asking for help is a successful parse, so no error text is needed and null is passed for it.
  ASSERT_TRUE(cl.Parse(2, argv, nullptr));
  EXPECT_TRUE(cl.HelpRequested());
  const std::string help = cl.Help("stillstep");
  for (const char* o : {"--headless", "--frames N", "--seed S", "--data-dir DIR", "--report FILE", "--input FILE",
                        "--size WxH", "--fullscreen", "--screenshot FRAME:PATH", "--font FILE"}) {
    EXPECT_NE(help.find(o), std::string::npos) << o;
  }
}

}  // namespace
