// What the program keeps for its whole run besides its windows: the settings
// record and the cut-ups' picks, generator and pass counter. The program makes
// one and hands it to the main window; a test builds its own.
#pragma once

#include "engine/random_picks.h"
#include "preferences/settings.h"

#include <memory>
#include <utility>

namespace glossmill {

struct ProgramState {
    ProgramState() = default;
    explicit ProgramState(std::unique_ptr<UniformSource> generator)
        : cutUp(std::move(generator))
    {
    }

    Settings settings;
    CutUpState cutUp;
};

} // namespace glossmill
