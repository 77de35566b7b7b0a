#include "full/app.h"
#include "full/edition.h"
#include "full/qt_file_dialog.h"

int main(int argc, char** argv)
{
    return glossmill::runProgram(
        argc, argv, glossmill::fullEdition(), std::make_unique<glossmill::QtFileDialog>());
}
