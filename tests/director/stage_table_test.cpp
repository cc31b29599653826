// The stage-table reader and its rules, as pure functions.
#include "director/stage_table.h"

#include <clocale>
#include <set>

#include <gtest/gtest.h>

#include "engine/core/random.h"

namespace game {
namespace {

// Follows a stage table from text to checked rows, with inputs written out as strings.
// ReadStageTable drops the header and splits the rest into lines and fields without judging them;
// ParseStageTable and ParseBonusTable take its output, apply the rules and either fill the rows or
// report the path, line and field at fault. The number parsers, the choice of table and the stage
// label are tested on their own.
struct ReadCase {
  const char* name;
  std::string text;
  StageRows rows;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadStageTableTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadStageTableTest, SplitsRowsAndFields) {
  EXPECT_EQ(ReadStageTable(GetParam().text), GetParam().rows);
}

// A final line break ends the last row, so it takes a second one to add a blank row, which is kept
// as one empty field. CR LF counts as one break but CR CR as two. Spaces and quotes pass through
// untouched, so a comma between quotes still splits.
const ReadCase kReadCases[] = {
    {"Empty", "", {}},
    {"HeaderOnly", "distance,name", {}},
    {"HeaderWithLineBreak", "h\n", {}},
    {"LineFeed", "h\n1,a\n2,b", {{"1", "a"}, {"2", "b"}}},
    {"CarriageReturn", "h\r1,a\r2,b", {{"1", "a"}, {"2", "b"}}},
    {"CrLf", "h\r\n1,a\r\n2,b\r\n", {{"1", "a"}, {"2", "b"}}},
    {"MixedLineEnds", "h\r\n1\n2\r3", {{"1"}, {"2"}, {"3"}}},
    {"TrailingLineBreakAddsNoRow", "h\n1,a\n", {{"1", "a"}}},
    {"TrailingCrLfAddsNoRow", "h\r\n1,a\r\n", {{"1", "a"}}},
    {"FurtherBlankLineIsARow", "h\n1,a\n\n", {{"1", "a"}, {""}}},
    {"BlankLineInside", "h\n1\n\n2", {{"1"}, {""}, {"2"}}},
    {"CrCrIsTwoLines", "h\n1\r\r2", {{"1"}, {""}, {"2"}}},
    {"EmptyFieldsKept", "h\n,a,,b,", {{"", "a", "", "b", ""}}},
    {"NoTrimmingNoQuoting", "h\n 1 ,\"a,b\"", {{" 1 ", "\"a", "b\""}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReadStageTableTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct FloatCase {
  const char* text;
  bool ok;
  float value;
};

TEST(StageNumbersTest, FloatsParseIndependentlyOfLocale) {
  // A comma-decimal locale must not change the reading, if the machine has one.
  const char* const previous = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because a later setlocale call may overwrite the string the pointer leads to.
  const std::string saved = previous ? previous : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  // Blanks are allowed around a number but not inside it. The text must be used up whole, so 12,5
  // fails and is not read as 12; 1e99 fails because it does not fit a float.
  const FloatCase cases[] = {
      {"12.5", true, 12.5f},   {" 12.5 ", true, 12.5f}, {"\t-3\t", true, -3.0f}, {"+4", true, 4.0f},
      {"1e2", true, 100.0f},   {"2.5E-1", true, 0.25f}, {".5", true, 0.5f},     {"5.", true, 5.0f},
      {"0", true, 0.0f},       {"", false, 0},          {"  ", false, 0},       {"12,5", false, 0},
      {"1.2.3", false, 0},     {"abc", false, 0},       {"1e", false, 0},       {"inf", false, 0},
      {"nan", false, 0},       {"+-1", false, 0},       {"1 2", false, 0},      {"1e99", false, 0},
      {"0x10", false, 0},      {"-", false, 0},
  };
  for (const FloatCase& c : cases) {
    // A value no case expects: a refused text has to leave the output untouched.
    float out = -777.0f;
    EXPECT_EQ(ParseStageFloat(c.text, out), c.ok) << "'" << c.text << "'";
    EXPECT_EQ(out, c.ok ? c.value : -777.0f) << "'" << c.text << "'";
  }
  // The locale belongs to the whole process, so later tests would run under it. The checks above
  // are EXPECTs, which do not return early, so this line is reached after a failure too.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(StageNumbersTest, Integers) {
  // Both ends of the int range are read and one past the top is refused. The lowest value is
  // written as a subtraction because 2147483648 does not fit an int.
  const struct {
    const char* text;
    bool ok;
    int value;
  } cases[] = {
      {"1", true, 1},         {" 0 ", true, 0},       {"-1", true, -1},
      {"+7", true, 7},        {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},        {"2147483648", false, 0},
      {"1.0", false, 0},      {"", false, 0},         {"one", false, 0},
      {"--1", false, 0},      {"1e3", false, 0},
  };
  for (const auto& c : cases) {
    int out = -777;
    EXPECT_EQ(ParseStageInt(c.text, out), c.ok) << "'" << c.text << "'";
    EXPECT_EQ(out, c.ok ? c.value : -777) << "'" << c.text << "'";
  }
}

struct TableCase {
  const char* name;
  std::string text;
  bool ok;
  std::string where;  // of the error when not ok
};

void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

class ParseStageTableTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(ParseStageTableTest, ChecksTheRules) {
  const TableCase& c = GetParam();
  std::vector<StageRow> rows;
  engine::Error error;
  EXPECT_EQ(ParseStageTable(ReadStageTable(c.text), "Csv/Test", rows, &error), c.ok) << error.Message();
  if (!c.ok) {
    EXPECT_EQ(error.path, "Csv/Test");
    EXPECT_EQ(error.where, c.where);
    // A refused table hands out no rows at all, not even the good ones before the fault.
    EXPECT_TRUE(rows.empty());
  }
}

// The order of the checks decides which fault is named. A missing name comes first, so the blank
// line fails at field 2 and not at its empty distance. Numbers come before the goal rule, so
// obs_goal with a start of x fails at field 3. ShortRow has four fields and fails at the fifth.
// With two goals the first is at fault, as it is not in the last row.
const TableCase kTableCases[] = {
    {"GoalOnly", "h\n50,obs_goal,0,0,0,0\n", true, ""},
    {"SpacesAroundNumbers", "h\n 10 ,swing, 0.5 ,1, 30 , 1 \n50,obs_goal,0,0,0,0", true, ""},
    {"ExtraFieldsIgnored", "h\n10,swing,0,1,30,0,note\n50,obs_goal,0,0,0,0,", true, ""},
    {"NoRows", "h\n", false, "line 2"},
    {"ShortRow", "h\n10,swing,0,1\n50,obs_goal,0,0,0,0", false, "line 2, field 5 (param2)"},
    {"BlankLine", "h\n10,swing,0,1,30,0\n\n50,obs_goal,0,0,0,0", false, "line 3, field 2 (name)"},
    {"EmptyNumber", "h\n10,swing,,1,30,0\n50,obs_goal,0,0,0,0", false, "line 2, field 3 (start)"},
    {"CommaDecimal", "h\n10,swing,0,1,30,0\n50,obs_goal,0,0,0,0.5", false, "line 3, field 6 (mirror)"},
    {"GoalNotLast", "h\n50,obs_goal,0,0,0,0\n10,swing,0,1,30,0", false, "line 2, field 2 (name)"},
    {"LastRowNotGoal", "h\n10,swing,0,1,30,0", false, "line 2, field 2 (name)"},
    {"TwoGoals", "h\n40,obs_goal,0,0,0,0\n50,obs_goal,0,0,0,0", false, "line 2, field 2 (name)"},
    {"NumbersCheckedBeforeName", "h\n10,obs_goal,x,0,0,0\n50,obs_goal,0,0,0,0", false,
     "line 2, field 3 (start)"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ParseStageTableTest, ::testing::ValuesIn(kTableCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Distance 30 stands before 10 and stays there: rows are not sorted. The error pointer may be
// null.
TEST(ParseStageTableTest, KeepsTableOrderAndValues) {
  std::vector<StageRow> rows;
  ASSERT_TRUE(ParseStageTable(ReadStageTable("h\n30,b,1.5,2,3,1\n10,a,0,0.5,45,0\n60,obs_goal,0,0,0,0"),
                              "Csv/Test", rows, nullptr));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].name, "b");
  EXPECT_EQ(rows[0].distance, 30.0f);
  EXPECT_EQ(rows[0].start, 1.5f);
  EXPECT_EQ(rows[0].param1, 2.0f);
  EXPECT_EQ(rows[0].param2, 3.0f);
  EXPECT_EQ(rows[0].mirror, 1);
  EXPECT_EQ(rows[1].name, "a");
  EXPECT_EQ(rows[2].name, "obs_goal");
}

TEST(ParseBonusTableTest, ReadsOnlyDistanceAndName) {
  std::vector<StageRow> rows;
  // The fields x and y would fail as numbers but are not looked at, and start comes out as 0.
  ASSERT_TRUE(ParseBonusTable(ReadStageTable("h\n10,target\n20,target,x,y\n90,obs_goal"), "Csv/B", rows, nullptr));
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].distance, 20.0f);
  EXPECT_EQ(rows[1].start, 0.0f);
  engine::Error error;
  EXPECT_FALSE(ParseBonusTable(ReadStageTable("h\nten,target\n90,obs_goal"), "Csv/B", rows, &error));
  EXPECT_EQ(error.where, "line 2, field 1 (distance)");
  // The lone distance is a good number, so what is reported is the missing name.
  EXPECT_FALSE(ParseBonusTable(ReadStageTable("h\n10\n90,obs_goal"), "Csv/B", rows, &error));
  EXPECT_EQ(error.where, "line 2, field 2 (name)");
}

// A table far longer than any real one is refused, not placed for minutes;
// the longest allowed one still reads.
TEST(ParseStageTableTest, RefusesTablesBeyondTheRowLimit) {
  for (const size_t rows : {kMaxStageRows, kMaxStageRows + 1}) {
    std::string normal = "h\n", bonus = "h\n";
    // Starts at 1 to leave room for the goal: for 1000 rows that is 999 plain ones and the goal.
    for (size_t i = 1; i < rows; ++i) {
      normal += "10,obs_swing,0,1,45,0\n";
      bonus += "10,target\n";
    }
    normal += "90,obs_goal,0,0,0,0\n";
    bonus += "90,obs_goal\n";
    std::vector<StageRow> parsed;
    engine::Error error;
    const bool fits = rows <= kMaxStageRows;
    EXPECT_EQ(ParseStageTable(ReadStageTable(normal), "Csv/T", parsed, &error), fits) << rows;
    EXPECT_EQ(parsed.size(), fits ? rows : 0u);
    EXPECT_EQ(ParseBonusTable(ReadStageTable(bonus), "Csv/B", parsed, &error), fits) << rows;
    if (!fits) {
      EXPECT_NE(error.Message().find("at most 1000"), std::string::npos) << error.Message();
    }
  }
}

TEST(StageRulesTest, TableChoice) {
  engine::Random random(7);
  const struct {
    int stage;
    const char* path;
  } fixed[] = {{1, "Csv/Stage01"}, {9, "Csv/Stage09"}, {10, "Csv/Stage10"}, {30, "Csv/Stage30"}};
  for (const auto& c : fixed) EXPECT_EQ(StageTablePath(c.stage, random), c.path);
  // 31 and above draw 15 to 30 anew every time, both ends included.
  for (int stage : {31, 123}) {
    std::set<std::string> seen;
    // About 125 draws per table, so missing one of the sixteen is practically out of the question.
    for (int i = 0; i < 2000; ++i) seen.insert(StageTablePath(stage, random));
    EXPECT_EQ(seen.size(), 16u);
    // A set sorts its strings, and with two-digit numbers that is also number order, so its ends
    // are the lowest and highest table drawn.
    EXPECT_EQ(*seen.begin(), "Csv/Stage15");
    EXPECT_EQ(*seen.rbegin(), "Csv/Stage30");
  }
}

// The label shows the last two digits, padded with a zero: 123 gives 23, 100 gives 00 and 7 gives
// 07. On a bonus stage the number does not appear.
TEST(StageRulesTest, Labels) {
  const struct {
    bool bonus;
    int stage;
    const char* label;
  } cases[] = {{false, 7, "STAGE 07"}, {false, 123, "STAGE 23"}, {false, 100, "STAGE 00"},
               {false, 1, "STAGE 01"}, {false, 99, "STAGE 99"},  {true, 7, "BONUS"}};
  for (const auto& c : cases) EXPECT_EQ(StageLabel(c.bonus, c.stage), c.label) << c.stage;
}

}  // namespace
}  // namespace game
