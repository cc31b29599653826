/*
 * Checks the conversion between numbers and text in both directions, and that neither direction
 * depends on the decimal sign of the C locale. The table tests run under a comma locale where the
 * machine has one. The last test instead makes many values from a seeded generator, formats each
 * one, and reads the text back with strtod, which does follow the locale, so it sets none.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "engine/core/number_text.h"
#include "engine/core/random.h"

namespace {

using engine::FormatShortest;
using engine::ParseFloat;

// Sets a comma-decimal locale for the scope, where the machine has one.
class CommaLocale {
 public:
  // The old name is copied before the locale is changed, since a later setlocale call may
  // overwrite the string it returned. If the machine lacks the German locale, the call changes
  // nothing and the tests run in the current one.
  CommaLocale() : saved_(std::setlocale(LC_ALL, nullptr)) { std::setlocale(LC_ALL, "de_DE.UTF-8"); }
  // The locale belongs to the whole process, so it has to be put back or later tests would inherit
  // the comma.
  ~CommaLocale() { std::setlocale(LC_ALL, saved_.c_str()); }

 private:
  std::string saved_;
};

TEST(ParseFloatTest, ReadsDecimalsOnlyAndWhole) {
  const CommaLocale comma;
  const struct {
    const char* text;
    bool ok;
    float value;
  } cases[] = {
      {"12.5", true, 12.5f},   {"-3", true, -3.0f},      {"+4", true, 4.0f},       {"1e2", true, 100.0f},
      {"2.5E-1", true, 0.25f}, {".5", true, 0.5f},        {"5.", true, 5.0f},       {"0", true, 0.0f},
      {"-0.0", true, -0.0f},   {"1e+2", true, 100.0f},   {"0.1", true, 0.1f},      {"3.4028234e38", true, 3.4028234e38f},
      {"", false, 0},          {".", false, 0},           {"+", false, 0},          {"e5", false, 0},
      {"1e", false, 0},        {"1e+", false, 0},         {"12,5", false, 0},       {"1.2.3", false, 0},
      {" 1", false, 0},        {"1 ", false, 0},          {"0x10", false, 0},       {"0X1p3", false, 0},
      {"inf", false, 0},       {"-infinity", false, 0},   {"nan", false, 0},        {"+-1", false, 0},
      {"1e99", false, 0},      {"-1e39", false, 0},       {"1e-60", false, 0},      {"1f", false, 0},
  };
  for (const auto& c : cases) {
    // The odd start value shows that a failed parse leaves out untouched. That includes numbers
    // outside float's range: 1e99 is too large, and 1e-60 is too small to be anything but zero.
    float out = -777.0f;
    EXPECT_EQ(ParseFloat(c.text, out), c.ok) << "'" << c.text << "'";
    EXPECT_EQ(out, c.ok ? c.value : -777.0f) << "'" << c.text << "'";
    if (c.ok) {
      // -0.0 equals 0.0 in a comparison, so the sign is checked apart.
      EXPECT_EQ(std::signbit(out), std::signbit(c.value)) << "'" << c.text << "'";
    }
  }
}

// The view ends in the middle of a longer string; a reader that ran on to the terminating null
// would get 27.5.
TEST(ParseFloatTest, ReadsOnlyTheGivenCharacters) {
  float out = 0;
  ASSERT_TRUE(ParseFloat(std::string_view("2.75e1", 3), out));  // "2.7", not "2.75e1"
  EXPECT_EQ(out, 2.7f);
}

TEST(FormatShortestTest, KnownTexts) {
  const CommaLocale comma;
  // The shorter of the fixed and exponent forms wins, and fixed wins a tie: 0.001 and 1e-03 both
  // have five characters. 1e-05 beats 0.00001, and 123456000 beats 1.23456e+08.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {10.0, "10"},
      {2.5, "2.5"},
      {0.0, "0"},
      {-0.0, "-0"},
      {0.1, "0.1"},
      {1234567.0, "1234567"},
      {-3.0, "-3"},
      {100.0, "100"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e20, "1e+20"},
      {1e15, "1e+15"},
      {123456.0e3, "123456000"},
      {1e21, "1e+21"},
      {1.5e-7, "1.5e-07"},
      {0.001, "0.001"},
      {1e-5, "1e-05"},
      {1152921504606846976.0, "1152921504606846976"},  // fixed form: the exact whole number
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {9007199254740993.0, "9007199254740992"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatShortest(c.value), c.text) << c.text;
}

// Every finite value reads back exactly, and where the standard library can
// format floating point the text is the same as its shortest form.
TEST(FormatShortestTest, RoundTripsAndMatchesTheStandardLibrary) {
  engine::Random random;
  random.Seed(7);
  int checked = 0;
  for (int i = 0; i < 20000; ++i) {
    // Random bit patterns cover every exponent; powers of two are the
    // uneven-gap case; small integers and short decimals the common ones.
    double value = 0;
    const uint64_t bits = (static_cast<uint64_t>(random.Next()) << 32) | random.Next();
    switch (i % 4) {
      case 0: std::memcpy(&value, &bits, sizeof value); break;
      // -1074 gives the smallest double above zero; 1024 is one past the top and gives infinity,
      // which is skipped below.
      case 1: value = std::ldexp(1.0, random.Range(-1074, 1024)); break;
      case 2: value = random.Range(-100000, 100000); break;
      default: value = random.Range(-100000, 100000) / 1000.0; break;
    }
    if (!std::isfinite(value)) continue;
    const std::string text = FormatShortest(value);
    const double back = std::strtod(text.c_str(), nullptr);
    // Comparing the bytes also tells -0.0 from 0.0.
    ASSERT_EQ(std::memcmp(&back, &value, sizeof value), 0) << text;
#if defined(__cpp_lib_to_chars) && !defined(_LIBCPP_VERSION)
    char expected[64];
    const auto [end, ec] = std::to_chars(expected, expected + sizeof expected, value);
    ASSERT_EQ(ec, std::errc());
    // to_chars writes no terminating null, so the text is cut at the end pointer it returns.
    ASSERT_EQ(text, std::string(expected, end)) << value;
#endif
    ++checked;
  }
  // Only a handful of the 20000 values should be infinite or NaN; this makes sure the loop did not
  // skip its way to a pass.
  EXPECT_GT(checked, 19000);
}

}  // namespace
