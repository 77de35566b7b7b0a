/*
 * Supplies the scripted draws behind the engine tests. ScriptedUniformSource replays a fixed list
 * in a loop and counts each draw, the pick helpers turn wanted picks into draws, and the text
 * helpers make u32 text readable or order-free for comparisons. ScriptedState keeps a raw pointer
 * to the source it hands its CutUpState, so the count stays readable after the state takes
 * ownership.
 */
#include "engine/testing/scripted_draws.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace glossmill::testing {

ScriptedUniformSource::ScriptedUniformSource(std::vector<double> draws)
    : m_draws(std::move(draws))
{
    if (m_draws.empty())
        throw std::invalid_argument("ScriptedUniformSource needs at least one draw");
}

double ScriptedUniformSource::next()
{
    // The count is read before it grows and is taken modulo the size, so with three draws the
    // fourth call returns the first draw again.
    return m_draws[m_taken++ % m_draws.size()];
}

// The middle of the pick's interval, well clear of rounding at either edge.
double smallPickDraw(int pick)
{
    return (pick - 0.5) / 10.0;
}

double bigPickDraw(int pick)
{
    return (pick - 0.5) / 3333.0;
}

std::vector<double> pickDraws(std::initializer_list<std::pair<int, int>> picks)
{
    std::vector<double> draws;
    for (const auto& [small, big] : picks) {
        draws.push_back(smallPickDraw(small));
        draws.push_back(bigPickDraw(big));
    }
    return draws;
}

std::vector<double> cyclingDraws()
{
    return {0.13, 0.71, 0.42, 0.99, 0.05, 0.58, 0.31, 0.87, 0.24, 0.66, 0.9};
}

namespace {

std::unique_ptr<ScriptedUniformSource> makeSource(
    std::vector<double> draws, ScriptedUniformSource*& kept)
{
    auto source = std::make_unique<ScriptedUniformSource>(std::move(draws));
    // The pointer is taken before the unique_ptr moves into CutUpState, and it stays valid while
    // that state owns the source.
    kept = source.get();
    return source;
}

} // namespace

ScriptedState::ScriptedState(std::vector<double> draws)
    : state(makeSource(std::move(draws), m_source))
{
}

std::string printable(std::u32string_view text)
{
    std::string out;
    for (char32_t c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char escaped[16];
            std::snprintf(escaped, sizeof escaped, "\\u{%X}", static_cast<unsigned>(c));
            out += escaped;
        }
    }
    return out;
}

std::u32string sortedCharacters(std::u32string text)
{
    std::sort(text.begin(), text.end());
    return text;
}

} // namespace glossmill::testing
