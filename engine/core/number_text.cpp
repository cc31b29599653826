#include "engine/core/number_text.h"

#include <locale.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

// The C locale for the calling thread while it lives: the C library's
// readers and writers then use '.' whatever the program's locale is.
class CLocaleScope {
 public:
  CLocaleScope() : previous_(uselocale(CLocale())) {}
  ~CLocaleScope() { uselocale(previous_); }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  static locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
  }
  locale_t previous_;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the run of digits at s[i...].
size_t Digits(std::string_view s, size_t i) {
  size_t n = 0;
  while (i + n < s.size() && IsDigit(s[i + n])) ++n;
  return n;
}

bool WellFormed(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const size_t whole = Digits(s, i);
  i += whole;
  size_t fraction = 0;
  if (i < s.size() && s[i] == '.') {
    fraction = Digits(s, i + 1);
    i += 1 + fraction;
  }
  if (whole + fraction == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const size_t exponent = Digits(s, i);
    if (exponent == 0) return false;
    i += exponent;
  }
  return i == s.size();
}

// Decimal digits `mantissa` times ten to `exponent`, in the sign of `negative`.
struct Decimal {
  bool negative = false;
  uint64_t mantissa = 0;
  int exponent = 0;
};

double ReadBack(const Decimal& d) {
  char text[48];
  std::snprintf(text, sizeof text, "%s%llue%d", d.negative ? "-" : "", static_cast<unsigned long long>(d.mantissa),
                d.exponent);
  return std::strtod(text, nullptr);
}

// The correctly rounded `digits`-digit decimal of a finite, non-zero value.
Decimal Rounded(double value, int digits) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
  Decimal d;
  const char* p = text;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  int count = 0;
  for (; *p && *p != 'e'; ++p) {
    if (IsDigit(*p)) {
      d.mantissa = d.mantissa * 10 + static_cast<uint64_t>(*p - '0');
      ++count;
    }
  }
  d.exponent = (*p == 'e' ? std::atoi(p + 1) : 0) - (count - 1);
  return d;
}

// The digits of the shortest decimal that reads back as `value`. The nearest
// decimal of a length may miss where the gaps either side of a value differ
// (at powers of two); one of its neighbours then may not.
Decimal Shortest(double value) {
  for (int digits = 1; digits < 17; ++digits) {
    const Decimal nearest = Rounded(value, digits);
    if (ReadBack(nearest) == value) return nearest;
    for (const int step : {-1, 1}) {
      Decimal other = nearest;
      other.mantissa += static_cast<uint64_t>(static_cast<int64_t>(step));
      if (other.mantissa != 0 && ReadBack(other) == value) return other;
    }
  }
  return Rounded(value, 17);
}

}  // namespace

bool ParseFloat(std::string_view text, float& out) {
  if (!WellFormed(text)) return false;
  const std::string copy(text);
  const CLocaleScope c;
  errno = 0;
  char* end = nullptr;
  const float value = std::strtof(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || errno == ERANGE || !std::isfinite(value)) return false;
  out = value;
  return true;
}

std::string FormatShortest(double value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (value == 0.0) return std::signbit(value) ? "-0" : "0";
  Decimal d;
  {
    const CLocaleScope c;
    d = Shortest(value);
  }
  // Drop trailing zeros a neighbour may have brought (e.g. 10 for 1e1).
  while (d.mantissa % 10 == 0) {
    d.mantissa /= 10;
    ++d.exponent;
  }
  const std::string digits = std::to_string(d.mantissa);
  const int n = static_cast<int>(digits.size());
  const int point = n + d.exponent;  // digits before the decimal point
  const std::string sign = d.negative ? "-" : "";

  std::string fixed;
  if (d.exponent >= 0) {
    // A whole number is written exactly, as printf's "%.0f" does: as many
    // digits as the shortest digits and their zeros.
    char whole[400];
    std::snprintf(whole, sizeof whole, "%.0f", std::fabs(value));
    fixed = whole;
  } else if (point > 0) {
    fixed = digits.substr(0, static_cast<size_t>(point)) + "." + digits.substr(static_cast<size_t>(point));
  } else {
    fixed = "0." + std::string(static_cast<size_t>(-point), '0') + digits;
  }

  const int scientificExponent = point - 1;
  std::string scientific = digits.substr(0, 1);
  if (n > 1) scientific += "." + digits.substr(1);
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "e%c%02d", scientificExponent < 0 ? '-' : '+',
                scientificExponent < 0 ? -scientificExponent : scientificExponent);
  scientific += exponent;

  return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

}  // namespace engine
