#pragma once

#include <string>
#include <string_view>

// Floating-point numbers as text, the same on every build and in every C locale.
//
// The stored user defaults, the runner's scripts and its traces hold numbers as text. They must
// read the same on the desktop and in the browser, whose C++ library lacks the floating-point
// forms of std::to_chars and std::from_chars, and must not change with the user's locale.
namespace engine {

// The shortest text that reads back as exactly `value`: plain digits ("0.25", "1500") or an
// exponent ("1e-05", "1.5e+20"), whichever is shorter, plain on a tie; "inf", "-inf", "nan".
// The same text std::to_chars gives.
std::string floatText(float value);

// Reads a whole decimal number: an optional '-', digits with an optional '.', an optional
// exponent ("e-5", "E+07"), or "inf"/"infinity"/"nan" in any case. No leading '+', no spaces,
// no hexadecimal. False, leaving `out` as it was, on anything else or when the number does not
// fit the type (too large, or a non-zero number that would read as zero).
bool parseFloatText(std::string_view text, float& out);
bool parseFloatText(std::string_view text, double& out);

}  // namespace engine
