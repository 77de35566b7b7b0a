// Helpers shared by the engine tests: a CutUpState driven by a script of picks,
// and readable failure messages for u32 text.
#pragma once

#include "engine/random_picks.h"
#include "engine/text_codec.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace glossmill::test_support {

// One random() call's worth of draws per pair: {smallPick, bigPick}.
inline std::vector<double> pickDraws(std::initializer_list<std::pair<int, int>> picks)
{
    std::vector<double> draws;
    for (const auto& [small, big] : picks) {
        draws.push_back(smallPickDraw(small));
        draws.push_back(bigPickDraw(big));
    }
    return draws;
}

struct ScriptedState {
    explicit ScriptedState(std::vector<double> draws)
        : state(std::make_unique<ScriptedUniformSource>(std::move(draws)))
    {
    }

    std::size_t drawsTaken()
    {
        return static_cast<ScriptedUniformSource&>(state.generator()).drawsTaken();
    }

    CutUpState state;
};

// UTF-8, for failure messages.
inline std::string utf8(std::u32string_view text)
{
    return toUtf8(text);
}

inline std::u32string sortedCharacters(std::u32string text)
{
    std::sort(text.begin(), text.end());
    return text;
}

} // namespace glossmill::test_support
