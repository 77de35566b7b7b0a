// The main window both editions share, built from an Edition description: the
// document box, the tool row of pictures with the whole-word count box, and the
// File and Info menus. It wires each command to what serves it; every way out
// goes through savePreferencesAndQuit().
#pragma once

#include "engine/cut_up.h"
#include "mainwindow/document_files.h"
#include "mainwindow/edition.h"
#include "mainwindow/window_services.h"
#include "settings/preferences.h"
#include "settings/settings_window.h"

#include <QMainWindow>

#include <functional>
#include <vector>

class QLineEdit;
class QGroupBox;

namespace glossmill {

struct ProgramState;
class CutUpProgress;
class DocumentBox;
class EditBuffer;
class ScratchClipboard;

class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    // Reads the preferences before it is first shown. Beyond its menus, every
    // command of the edition has keys, and in an edition that opens files a file
    // dropped on the window opens as File > Open would.
    MainWindow(const Edition& edition, ProgramState& state, WindowServices services);
    ~MainWindow() override;

    // While a cut-up runs, a command waits for its end; Exit stops it instead.
    void run(Command command);
    // Opens the named file as File > Open does once its dialog returns that name.
    void openDocument(const QString& name);
    // Opens a recovery copy the same way, as a text that has no file yet, so
    // that Save never writes into the folder the copies are removed from.
    void openRecoveryCopy(const QString& name);
    // Writes the preferences and ends the process; the second and later calls
    // do nothing, so no way out writes twice. A cut-up that runs is stopped and
    // taken back first, and the process ends as soon as it is. A text that
    // differs from what was last opened or saved is kept in a recovery copy
    // first, without a word to the user; nothing of that can stop the end.
    void savePreferencesAndQuit();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // How much smaller than designed the layout is drawn: 1 where the screen
    // is wide enough for the window, less where it is not, so that every
    // control stays in reach.
    static double layoutScale(const Edition& edition, const QRect& available);
    void fitScreen();
    void createToolRow();
    void createDocumentBox();
    void createMenus();
    void acceptFileDrops();
    void createPictureKeys();
    QList<QKeySequence> keysFor(Command command) const;
    static QString keysDescription(const QList<QKeySequence>& keys);

    void onNewClicked();
    void onWholeWordCutClicked();
    void onMashClicked();
    void onSettingsClicked();
    void onWordCountChanged(const QString& text);
    void runCutUp(
        const std::function<void(EditBuffer&, ScratchClipboard&, const PassObserver&)>& cutUp);
    void keepUnsavedText();
    // Runs call once no cut-up runs: at once, or after the one that runs.
    void whenNoCutUpRuns(std::function<void()> call);
    void runWaitingCalls();
    // Keeps a changed text as a recovery copy and ends the process.
    void endProcess();
    void applyResizeRule();
    void showAndActivate();

    const Edition& m_edition;
    ProgramState& m_state;
    ProcessEnd& m_processEnd;
    SteadyClock m_clock;
    const RecoveryCopies* m_recoveryCopies;
    SettingsWindowHost m_settingsWindow;
    Preferences m_preferences;
    QWidget* m_client = nullptr;
    QGroupBox* m_toolFrame = nullptr;
    QLineEdit* m_wordCountBox = nullptr;
    DocumentBox* m_documentBox = nullptr;
    DocumentFiles* m_files = nullptr;
    double m_layoutScale = 1.0;
    int m_documentHeightTwips = 0;
    bool m_quitting = false;
    CutUpProgress* m_runningCutUp = nullptr;
    bool m_endAfterCutUp = false;
    std::vector<std::function<void()>> m_waitingCalls; // until the cut-up ends
};

} // namespace glossmill
