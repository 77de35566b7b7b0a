// frmTextIn, the main window: the document box, the tool row of pictures with the
// whole-word count box, and the File and Info menus. It wires each action to the
// operation that serves it and owns nothing of the cut-ups themselves.
//
// The window is built from an Edition description, so both editions share it.
// Its Load (at construction) reads the preferences; every way out (the Exit
// command, the close box, the end of the session) goes through ExitPref, which
// writes them once and ends the program.
#pragma once

#include "full/document_files.h"
#include "full/edition.h"
#include "settings/preferences.h"
#include "settings/settings_window.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QLineEdit;
class QGroupBox;

namespace glossmill {

struct Module1;
class DocumentBox;
class EditBuffer;
class ProcessEnd;
class ScratchClipboard;

struct WindowServices {
    ProcessEnd& processEnd;
    FileDialog* fileDialog = nullptr; // none in an edition without Open and Save As
    MessageBox* messageBox = nullptr; // a Qt warning box when null
};

class frmTextIn final : public QMainWindow {
    Q_OBJECT
public:
    frmTextIn(const Edition& edition, Module1& module, WindowServices services);
    ~frmTextIn() override;

    DocumentBox& txtInput() const { return *m_txtInput; }
    QLineEdit& txtCutNumber() const { return *m_txtCutNumber; }
    SettingsWindowHost& settingsWindow() { return m_settingsWindow; }
    const QString& currentPath() const { return m_files->currentPath(); }

    void run(Command command);
    void ExitPref();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createToolRow();
    void createDocumentBox();
    void createMenus();
    void Load();

    void onMnuNewClicked();
    void onCmdcut2Clicked();
    void onCmdCutClicked();
    void onCmdSettingsClicked();
    void onTxtCutNumberChanged(const QString& text);
    void runCutUp(const std::function<void(EditBuffer&, ScratchClipboard&)>& cutUp);
    void applyResizeRule();
    void showAndActivate();

    const Edition& m_edition;
    Module1& m_module;
    std::unique_ptr<MessageBox> m_ownMessageBox;
    SettingsWindowHost m_settingsWindow;
    Preferences m_preferences;
    QWidget* m_client = nullptr;
    QGroupBox* m_toolFrame = nullptr;
    QLineEdit* m_txtCutNumber = nullptr;
    DocumentBox* m_txtInput = nullptr;
    std::unique_ptr<DocumentFiles> m_files;
    int m_documentHeightTwips = 0;
};

} // namespace glossmill
