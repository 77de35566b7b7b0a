// Test support for the engine: a source of uniform draws that hands out a
// script, the draws that give wanted picks, a script that varies them, and a readable form of u32
// text for failure messages. Linked by tests only.
#pragma once

#include "engine/random_picks.h"

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glossmill::testing {

// Hands out the given draws in order, then starts over, and counts what it
// handed out. The list must not be empty.
class ScriptedUniformSource final : public UniformSource {
public:
    explicit ScriptedUniformSource(std::vector<double> draws);
    double next() override;
    std::size_t drawsTaken() const { return m_taken; }

private:
    std::vector<double> m_draws;
    std::size_t m_taken = 0;
};

// The draw that gives a wanted pick: smallPickDraw(3) makes smallPick 3,
// bigPickDraw(12) makes bigPick 12.
double smallPickDraw(int pick);
double bigPickDraw(int pick);

// One random() call's worth of draws per pair: {smallPick, bigPick}.
std::vector<double> pickDraws(std::initializer_list<std::pair<int, int>> picks);

// Eleven draws: an odd number, so that each value serves as small and as big
// pick in turn.
std::vector<double> cyclingDraws();

// A CutUpState driven by a script, with the count of draws it took.
class ScriptedState {
    // Declared first: the constructor fills it in while it builds state.
    ScriptedUniformSource* m_source = nullptr; // owned by state

public:
    explicit ScriptedState(std::vector<double> draws);
    std::size_t drawsTaken() const { return m_source->drawsTaken(); }

    CutUpState state;
};

// ASCII as it is, everything else as \u{hex}: for traces and failure messages.
std::string printable(std::u32string_view text);

std::u32string sortedCharacters(std::u32string text);

} // namespace glossmill::testing
