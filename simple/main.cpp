/*
 * Starts the program with the simple edition's description.
 */
#include "program/run_edition.h"
#include "simple/simple_edition.h"

int main(int argc, char** argv)
{
    return glossmill::runEdition(argc, argv, glossmill::simpleEdition());
}
