// main for the tests that start a built program: GoogleTest's options, then the
// program's path.
#include "program/testing/tested_program.h"

#include <gmock/gmock.h>

#include <iostream>

namespace glossmill::testing {
namespace {

std::string g_program;

} // namespace

const std::string& testedProgram()
{
    return g_program;
}

} // namespace glossmill::testing

int main(int argc, char** argv)
{
    ::testing::InitGoogleMock(&argc, argv);
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " [googletest options] PROGRAM\n";
        return 2;
    }
    glossmill::testing::g_program = argv[1];
    return RUN_ALL_TESTS();
}
