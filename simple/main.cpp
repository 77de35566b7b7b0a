#include "mainwindow/program.h"
#include "simple/simple_edition.h"

int main(int argc, char** argv)
{
    return glossmill::runProgram(argc, argv, glossmill::simpleEdition());
}
