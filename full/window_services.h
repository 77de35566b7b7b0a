// What the main window needs from the desktop besides its own widgets: the file
// dialog and the warning box. Each is a small interface with a Qt implementation
// and, in the tests, a scripted one.
#pragma once

#include <QString>

class QWidget;

namespace glossmill {

// The file dialog, used the way the document commands expect: Filter is
// "label|pattern|label|pattern", the first choice selected when the dialog opens;
// FileName goes in as the proposed name and comes out as the chosen one.
class FileDialog {
public:
    virtual ~FileDialog() = default;

    QString Filter;
    QString FileName;

    // True when the user chose a name, false when the dialog was cancelled.
    virtual bool ShowOpen() = 0;
    virtual bool ShowSave() = 0;
};

class MessageBox {
public:
    virtual ~MessageBox() = default;
    // A modal warning with one OK button.
    virtual void showWarning(const QString& title, const QString& text) = 0;
};

class QtMessageBox final : public MessageBox {
public:
    explicit QtMessageBox(QWidget* owner)
        : m_owner(owner)
    {
    }
    void showWarning(const QString& title, const QString& text) override;

private:
    QWidget* m_owner;
};

} // namespace glossmill
