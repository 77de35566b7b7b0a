#include "preferences/number_text.h"

#include <algorithm>
#include <limits>

namespace glossmill {

namespace {

// The magnitude saturates here: anything this large is out of range anyway, and
// a text of ten thousand digits must not overflow.
constexpr std::int32_t kMagnitudeCap = 1'000'000;

struct RoundedNumber {
    bool negative = false;
    std::int32_t magnitude = 0; // rounded, at most kMagnitudeCap
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

enum class Fraction { Below, Half, Above };

// Compares the fraction digits with one half digit by digit, so that a long
// tail such as 2.50000000000000000001 is judged exactly.
Fraction compareWithHalf(std::string_view digits)
{
    if (digits.empty() || digits.front() < '5')
        return Fraction::Below;
    if (digits.front() > '5')
        return Fraction::Above;
    for (char c : digits.substr(1)) {
        if (c != '0')
            return Fraction::Above;
    }
    return Fraction::Half;
}

RoundedNumber readRoundedNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;

    RoundedNumber number;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        number.negative = text[i] == '-';
        ++i;
    }

    std::int32_t whole = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        whole = std::min(kMagnitudeCap, whole * 10 + (text[i] - '0'));
    }

    std::string_view fraction;
    if (i + 1 < text.size() && text[i] == '.' && isDigit(text[i + 1])) {
        const std::size_t start = ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        fraction = text.substr(start, i - start);
    }

    // No digit read leaves whole at 0 and the fraction empty, which is the 0
    // wanted for "", "-", "." and "abc".
    switch (compareWithHalf(fraction)) {
    case Fraction::Below:
        break;
    case Fraction::Half:
        if (whole % 2 != 0)
            ++whole;
        break;
    case Fraction::Above:
        ++whole;
        break;
    }
    number.magnitude = std::min(kMagnitudeCap, whole);
    return number;
}

constexpr std::int32_t kMin = std::numeric_limits<std::int16_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int16_t>::max();

} // namespace

std::optional<std::int16_t> numberFromText(std::string_view text)
{
    const RoundedNumber number = readRoundedNumber(text);
    const std::int32_t value = number.negative ? -number.magnitude : number.magnitude;
    if (value < kMin || value > kMax)
        return std::nullopt;
    return static_cast<std::int16_t>(value);
}

BoxNumber boxNumberFromText(std::string_view text)
{
    if (const auto value = numberFromText(text))
        return {*value, false};
    const bool negative = readRoundedNumber(text).negative;
    return {static_cast<std::int16_t>(negative ? kMin : kMax), true};
}

} // namespace glossmill
