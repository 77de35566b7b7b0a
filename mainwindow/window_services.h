// What the main window needs from the desktop besides its own widgets: the file
// dialog, the warning box, the end of the process and the clock. Each is a small,
// non-copyable interface with a Qt implementation and, in the tests, a scripted
// one. The recovery copies are kept in a folder that the program or the test
// names.
#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace glossmill {

class ProcessEnd;
class RecoveryCopies;

// One choice of a file dialog's type list: "Text Files(*.txt)" showing "*.txt".
struct FileFilter {
    QString label;
    QString pattern; // ';' between patterns; "*.*" stands for every file

    bool operator==(const FileFilter&) const = default;
};

class FileDialog {
public:
    FileDialog() = default;
    FileDialog(const FileDialog&) = delete;
    FileDialog& operator=(const FileDialog&) = delete;
    virtual ~FileDialog() = default;

    // The name of a file to read, which need not exist; nullopt when cancelled.
    // The first filter is selected when the dialog opens.
    virtual std::optional<QString> chooseOpen(const std::vector<FileFilter>& filters) = 0;
    // The name to save under, starting from proposedName; an existing file is
    // chosen without asking. nullopt when cancelled.
    virtual std::optional<QString> chooseSave(
        const std::vector<FileFilter>& filters, const QString& proposedName)
        = 0;
};

class MessageBox {
public:
    MessageBox() = default;
    MessageBox(const MessageBox&) = delete;
    MessageBox& operator=(const MessageBox&) = delete;
    virtual ~MessageBox() = default;

    // A modal warning with one OK button, over the active window; detail is
    // shown below the text, in smaller type where the style has it.
    virtual void showWarning(const QString& title, const QString& text, const QString& detail) = 0;
};

class QtMessageBox final : public MessageBox {
public:
    void showWarning(const QString& title, const QString& text, const QString& detail) override;
};

// What the window reads the time from to time a long cut-up.
using SteadyClock = std::function<std::chrono::steady_clock::time_point()>;

struct WindowServices {
    ProcessEnd& processEnd;
    MessageBox& messageBox;
    FileDialog* fileDialog = nullptr; // null: the edition has no Open and no Save As
    SteadyClock clock = {}; // empty: std::chrono::steady_clock::now
    const RecoveryCopies* recoveryCopies = nullptr; // null: no recovery copies are kept
};

} // namespace glossmill
