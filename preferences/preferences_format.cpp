#include "preferences/preferences_format.h"

#include "preferences/number_text.h"

#include <cstdlib>

namespace glossmill {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";

bool isLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

// Reads the fields of the one line in order, each from where the last one ended.
class FieldReader {
public:
    explicit FieldReader(std::string_view text)
        : m_text(text)
    {
    }

    std::optional<std::int16_t> number()
    {
        skipWhile([](char c) { return isBlank(c) || isLineBreak(c); });
        if (atEnd())
            return std::nullopt;
        const std::size_t start = m_pos;
        skipWhile([](char c) { return !isBlank(c) && c != ',' && !isLineBreak(c); });
        const auto value = numberFromText(m_text.substr(start, m_pos - start));
        // Blanks between a number and its comma belong to the separator, so
        // "12 , 4" reads as two fields rather than 12, an empty 0 and then 4.
        skipWhile(isBlank);
        if (!atEnd() && m_text[m_pos] == ',')
            ++m_pos;
        return value;
    }

    std::optional<std::string> text()
    {
        skipWhile(isBlank);
        if (atEnd())
            return std::nullopt;
        if (m_text[m_pos] == '"') {
            const std::size_t close = m_text.find('"', m_pos + 1);
            if (close != std::string_view::npos) {
                return std::string(m_text.substr(m_pos + 1, close - m_pos - 1));
            }
            // A quote that never closes is no quote: the field is read bare, the
            // quote included, which is also how a saved text beginning with a
            // quote comes back.
        }
        const std::size_t start = m_pos;
        skipWhile([](char c) { return c != ',' && !isLineBreak(c); });
        return std::string(m_text.substr(start, m_pos - start));
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }

    template<typename Predicate> void skipWhile(Predicate keepGoing)
    {
        while (!atEnd() && keepGoing(m_text[m_pos]))
            ++m_pos;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

void appendSavedNumber(std::string& out, std::int16_t value)
{
    out += value < 0 ? '-' : ' ';
    out += std::to_string(std::abs(int {value}));
    out += ' ';
}

} // namespace

// Takes both layouts, the saved layout padded to 14-character columns, and
// hand-edited variations:
// - tabs count as blanks; blanks between a number and its comma are skipped;
// - a bare text runs to the next comma, CR or LF and keeps its trailing blanks;
// - a quoted text runs to the next double quote, line breaks included; a quote
//   that never closes is read as part of a bare text;
// - a text field that meets a CR or LF after the blanks is the empty text (so
//   an empty or all-blank symbol saved at exit reads back empty), while the end
//   of the input there is a failure;
// - a UTF-8 byte-order mark at the start is skipped.
std::optional<PreferenceValues> parsePreferences(std::string_view utf8Text)
{
    if (utf8Text.starts_with(kByteOrderMark))
        utf8Text.remove_prefix(kByteOrderMark.size());

    FieldReader reader(utf8Text);
    const auto mashCount = reader.number();
    if (!mashCount)
        return std::nullopt;
    const auto mashRatio = reader.number();
    if (!mashRatio)
        return std::nullopt;
    auto spaceSymbol = reader.text();
    if (!spaceSymbol)
        return std::nullopt;
    return PreferenceValues {*mashCount, *mashRatio, std::move(*spaceSymbol)};
}

std::string createdLayout(const PreferenceValues& values)
{
    std::string out = std::to_string(values.mashCount);
    out += ',';
    out += std::to_string(values.mashRatio);
    out += ",\"";
    out += values.spaceSymbol;
    out += '"';
    out += kLineEnd;
    return out;
}

std::string savedLayout(const PreferenceValues& values)
{
    std::string out;
    appendSavedNumber(out, values.mashCount);
    appendSavedNumber(out, values.mashRatio);
    out += values.spaceSymbol;
    out += kLineEnd;
    return out;
}

} // namespace glossmill
