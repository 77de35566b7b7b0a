// The settings window "Options and Settings", a plain view on the Settings
// record, and SettingsWindowHost, the one place that holds it: the window of
// the run is created on first access and destroyed by its close box.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

namespace glossmill {

struct Settings;

// Fills its three boxes from the record when it is created, and every change of
// a box, typed or set by the program, writes the box's value straight back; it
// keeps no state of its own. Esc closes it as its close box does, and assistive
// technology sees it as a dialog.
class SettingsWindow final : public QWidget {
    Q_OBJECT

public:
    // Builds the controls with the texts "13", "4" and "e", then shows the record.
    explicit SettingsWindow(Settings& settings);

    // Fills the boxes from the record; each box's change writes it back.
    void showRecord();
    // mashCount and mashRatio converted from their boxes again, then spaceSymbol.
    void readSettingsBoxes();

signals:
    // cmdBack was clicked; the window has already hidden itself.
    void backClicked();
    // The window was closed (its close box or Esc); it deletes itself once
    // control returns to the event loop.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void orderTabs();
    void fitBackButtonText();

    void onMashCountChanged();
    void onRatioChanged();
    void onSymbolChanged();
    void onBackClicked();

    std::int16_t readNumberBox(QLineEdit& box);

    Settings& m_settings;
    QLabel* m_mashCountLabel = nullptr;
    QLineEdit* m_mashCountBox = nullptr;
    QLineEdit* m_symbolBox = nullptr;
    QLabel* m_symbolLabel = nullptr;
    QPushButton* m_backButton = nullptr;
    QLineEdit* m_ratioBox = nullptr;
    QLabel* m_ratioLabel = nullptr;
};

// The window is created hidden on the first access (filled from the record
// before the access returns), is hidden again by its cmdBack button and is
// destroyed by its close box; the next access then creates a fresh one that
// shows the record's values again. The record belongs to the caller and
// outlives the host. Each window opens at its designed place on the screen,
// moved as far as it takes for the window and its frame to lie inside the
// screen's available area, and takes the keys of the commands shared with it.
class SettingsWindowHost {
public:
    // showMainWindow shows, raises and activates the main window; cmdBack calls it.
    SettingsWindowHost(Settings& settings, std::function<void()> showMainWindow);
    SettingsWindowHost(const SettingsWindowHost&) = delete;
    SettingsWindowHost& operator=(const SettingsWindowHost&) = delete;
    ~SettingsWindowHost();

    // The window, loaded hidden first if it is not loaded.
    SettingsWindow& window();
    // Loads the window if needed and shows it modeless, in front and active.
    void show();
    // What the mash click does before it runs: see SettingsWindow::readSettingsBoxes.
    void readSettingsBoxes();
    // Commands of another window whose keys also work while the settings window
    // has the focus; they act where they always act. Those without keys are
    // left out. The actions must outlive the host.
    void shareKeys(const QList<QAction*>& actions);

private:
    Settings& m_settings;
    std::function<void()> m_showMainWindow;
    QPointer<SettingsWindow> m_window;
    QList<QAction*> m_sharedKeys;
};

} // namespace glossmill
