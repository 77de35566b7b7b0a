// Files whose names are not UTF-8, in Qt's own file dialog: Qt's directory
// listing leaves them out, although the document files can open and save them.
#pragma once

class QFileDialog;

namespace glossmill {

// Puts a proxy model between the dialog and its model that adds the plain files
// of the shown folder that the model leaves out, and lets a double click or
// Enter on an added row choose that file as on any other. Does nothing to a
// dialog of the desktop's own.
void showNonUtf8Names(QFileDialog& dialog);

} // namespace glossmill
