#include "engine/float_text.h"

#include <locale.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

// Makes the C library's number formatting and reading use the "C" locale on this thread while
// it lives, so a decimal comma from the user's locale never appears.
class CLocaleScope {
public:
    CLocaleScope() {
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        if (cLocale != static_cast<locale_t>(nullptr)) m_previous = uselocale(cLocale);
    }
    ~CLocaleScope() {
        if (m_previous != static_cast<locale_t>(nullptr)) uselocale(m_previous);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_previous = static_cast<locale_t>(nullptr);
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (lower(text[i]) != word[i]) return false;
    }
    return true;
}

// True when `text` (after an optional '-') is digits with an optional '.' and exponent, with
// at least one digit before the exponent; `nonZero` tells whether any of those digits is not 0.
bool isDecimal(std::string_view text, bool& nonZero) {
    size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    size_t digits = 0;
    nonZero = false;
    for (; i < text.size() && isDigit(text[i]); ++i, ++digits) nonZero = nonZero || text[i] != '0';
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && isDigit(text[i]); ++i, ++digits) nonZero = nonZero || text[i] != '0';
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        size_t exponentDigits = 0;
        for (; i < text.size() && isDigit(text[i]); ++i) ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    return i == text.size();
}

template <typename T>
bool parse(std::string_view text, T& out) {
    std::string_view body = text;
    const bool negative = !body.empty() && body.front() == '-';
    if (negative) body.remove_prefix(1);
    if (equalsIgnoringCase(body, "inf") || equalsIgnoringCase(body, "infinity")) {
        out = negative ? -HUGE_VAL : HUGE_VAL;
        return true;
    }
    if (equalsIgnoringCase(body, "nan")) {
        out = negative ? -static_cast<T>(NAN) : static_cast<T>(NAN);
        return true;
    }
    bool nonZero = false;
    if (!isDecimal(text, nonZero)) return false;
    const std::string copy(text);  // strtod needs the terminating zero
    const CLocaleScope scope;
    errno = 0;
    char* end = nullptr;
    T value;
    if constexpr (std::is_same_v<T, float>) {
        value = std::strtof(copy.c_str(), &end);
    } else {
        value = std::strtod(copy.c_str(), &end);
    }
    if (end != copy.c_str() + copy.size()) return false;
    if (!std::isfinite(value) || (value == 0 && nonZero)) return false;
    out = value;
    return true;
}

}  // namespace

std::string floatText(float value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    const CLocaleScope scope;
    // The fewest significant digits that read back as the same float: the correctly rounded
    // text with that many digits is the closest such text, so it reads back whenever any does.
    char scientific[32];
    int precision = 1;
    for (; precision < 9; ++precision) {
        std::snprintf(scientific, sizeof(scientific), "%.*e", precision - 1, static_cast<double>(value));
        if (std::strtof(scientific, nullptr) == value) break;
    }
    std::snprintf(scientific, sizeof(scientific), "%.*e", precision - 1, static_cast<double>(value));

    // Split "-d.ddde+XX" into its sign, digits and exponent to write the plain form as well.
    const std::string text(scientific);
    const bool negative = text.front() == '-';
    const size_t ePos = text.find('e');
    std::string digits;
    for (size_t i = negative ? 1 : 0; i < ePos; ++i) {
        if (text[i] != '.') digits += text[i];
    }
    const int exponent = std::atoi(text.c_str() + ePos + 1);
    std::string plain = negative ? "-" : "";
    const int count = static_cast<int>(digits.size());
    if (exponent < 0) {
        plain += "0.";
        plain.append(static_cast<size_t>(-exponent - 1), '0');
        plain += digits;
    } else if (exponent + 1 >= count) {
        // A whole number is written with all its digits, as the float holds it exactly.
        char whole[64];
        std::snprintf(whole, sizeof(whole), "%.0f", static_cast<double>(value));
        plain = whole;
    } else {
        plain += digits.substr(0, static_cast<size_t>(exponent + 1));
        plain += '.';
        plain += digits.substr(static_cast<size_t>(exponent + 1));
    }
    return plain.size() <= text.size() ? plain : text;
}

bool parseFloatText(std::string_view text, float& out) { return parse(text, out); }

bool parseFloatText(std::string_view text, double& out) { return parse(text, out); }

}  // namespace engine
