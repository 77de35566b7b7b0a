/*
 * Starts the full edition with a Qt file dialog, so Open and Save As have a dialog to use.
 */
#include "full/full_edition.h"
#include "full/qt_file_dialog.h"
#include "program/run_edition.h"

int main(int argc, char** argv)
{
    return glossmill::runEdition(
        argc, argv, glossmill::fullEdition(), std::make_unique<glossmill::QtFileDialog>());
}
