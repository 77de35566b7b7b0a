// Feeds arbitrary bytes to the preferences reader and to numberFromText, the two
// places where a hand-edited or damaged file meets the program. Beyond "no crash,
// no sanitizer report" it checks what the program relies on:
// - numberFromText agrees with a floating-point reference wherever the number
//   has few enough digits for a double to be exact, and boxNumberFromText agrees
//   with numberFromText;
// - the file text handed to the reader is valid UTF-8 and survives a decode and
//   re-encode;
// - whatever the reader accepts, written back in either layout, reads back with
//   the same numbers, and with the same text wherever the layout can carry it.
#include "preferences/number_text.h"
#include "preferences/preferences_format.h"
#include "textfiles/text_codec.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace glossmill;

void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The same reading rule through std::from_chars and round-half-even of the
// default rounding mode; nullopt means "no verdict" (too many digits for a double).
std::optional<std::optional<std::int16_t>> referenceNumber(std::string_view text)
{
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string_view::npos)
        return std::optional<std::int16_t>(0);
    bool negative = false;
    if (text[i] == '+' || text[i] == '-')
        negative = text[i++] == '-';
    const std::string_view rest = text.substr(i);
    if (rest.empty() || !(isDigit(rest[0]) || rest[0] == '.'))
        return std::optional<std::int16_t>(0);

    double magnitude = 0;
    const auto [end, error] = std::from_chars(
        rest.data(), rest.data() + rest.size(), magnitude, std::chars_format::fixed);
    if (error == std::errc::invalid_argument)
        return std::optional<std::int16_t>(0);
    if (error != std::errc {})
        return std::nullopt;
    std::size_t digits = 0;
    for (const char* p = rest.data(); p != end; ++p)
        digits += isDigit(*p) ? 1 : 0;
    if (digits > 15)
        return std::nullopt;

    const double rounded = std::nearbyint(negative ? -magnitude : magnitude);
    if (rounded < -32768 || rounded > 32767)
        return std::optional<std::int16_t>();
    return std::optional<std::int16_t>(static_cast<std::int16_t>(rounded));
}

void checkNumber(std::string_view text)
{
    const std::optional<std::int16_t> value = numberFromText(text);
    if (const auto reference = referenceNumber(text)) {
        require(*reference == value, "numberFromText differs from the reference");
    }
    const BoxNumber box = boxNumberFromText(text);
    require(box.outOfRange == !value.has_value(), "box flag disagrees");
    if (value) {
        require(box.value == *value, "box value disagrees");
        require(numberFromText(std::to_string(*value)) == value, "decimal text does not read back");
    } else {
        require(box.value == 32767 || box.value == -32768, "box not held at a bound");
    }
}

bool savedLayoutCarries(const std::string& text)
{
    if (!text.empty() && (text[0] == ' ' || text[0] == '\t' || text[0] == '"'))
        return false;
    return text.find_first_of(",\r\n") == std::string::npos;
}

void checkLayouts(const PreferenceValues& values)
{
    const auto saved = parsePreferences(savedLayout(values));
    require(saved.has_value(), "saved layout does not read back");
    require(saved->mashCount == values.mashCount && saved->mashRatio == values.mashRatio,
        "saved layout changes the numbers");
    if (savedLayoutCarries(values.spaceSymbol)) {
        require(saved->spaceSymbol == values.spaceSymbol, "saved layout changes the text");
    }

    const auto created = parsePreferences(createdLayout(values));
    require(created.has_value(), "created layout does not read back");
    require(created->mashCount == values.mashCount && created->mashRatio == values.mashRatio,
        "created layout changes the numbers");
    if (values.spaceSymbol.find('"') == std::string::npos) {
        require(created->spaceSymbol == values.spaceSymbol, "created layout changes the text");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    checkNumber(bytes);

    const std::string text = fileTextToUtf8(bytes);
    require(isValidUtf8(text), "file text is not valid UTF-8");
    require(toUtf8(decodeFileText(bytes)) == text, "decode paths disagree");
    require(toUtf8(fromUtf8(text)) == text, "UTF-8 does not survive a decode");

    if (const auto values = parsePreferences(text))
        checkLayouts(*values);
    return 0;
}
