// Decimal text for floating-point numbers, the same on every toolchain and in
// every locale: a strict reader and a shortest round-trip writer. They stand
// in for the floating-point std::from_chars / std::to_chars, which libc++ 13
// (emscripten) does not have.
//
// Not here: integers (std::from_chars / std::to_chars have those everywhere),
// leading or trailing blanks (callers trim), hexadecimal, "inf" or "nan".
#pragma once

#include <string>
#include <string_view>

namespace engine {

// Reads the whole of `text` as [+-]digits[.digits][(e|E)[+-]digits] (".5" and
// "5." too). False, with `out` unchanged, for anything else or a value that a
// float cannot hold (overflow, underflow). Correctly rounded.
bool ParseFloat(std::string_view text, float& out);

// The shortest text that ParseFloat-style reading gives back exactly as `value`:
// fixed ("10", "0.1", "1234567") or scientific ("1e+20", "1.5e-07"), whichever
// is shorter, fixed on a tie; "inf", "-inf", "nan" for those. As std::to_chars.
std::string FormatShortest(double value);

}  // namespace engine
