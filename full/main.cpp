#include "full/full_edition.h"
#include "full/qt_file_dialog.h"
#include "mainwindow/program.h"

int main(int argc, char** argv)
{
    return glossmill::runProgram(
        argc, argv, glossmill::fullEdition(), std::make_unique<glossmill::QtFileDialog>());
}
