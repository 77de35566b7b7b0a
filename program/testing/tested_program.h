// Test support: the built program that a test of the programs starts, named by
// the last argument of the test's command line (tested_program_main.cpp holds
// the test's main). Linked by tests only.
#pragma once

#include <string>

namespace glossmill::testing {

const std::string& testedProgram();

} // namespace glossmill::testing
