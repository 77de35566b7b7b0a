// The settings window "Options and Settings" and the one place that holds it.
//
// frmSettings is a plain view on the Settings record: its Load fills the three
// boxes from the record, and every change of a box, typed or set by the program,
// writes the box's value straight back. It keeps no state of its own.
//
// SettingsWindowHost owns the window of the run. The window is created hidden on
// the first access (its Load runs before the access returns), is hidden again by
// its cmdBack button and is destroyed by its close box; the next access then
// creates a fresh one whose Load shows the record's values again. The record
// belongs to the caller and outlives the host.
#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace glossmill {

struct Settings;

class frmSettings final : public QWidget {
    Q_OBJECT

public:
    // Builds the controls with the texts "13", "4" and "e", then runs Load.
    explicit frmSettings(Settings& settings);

    QLineEdit* txtCutNumber() const { return m_txtCutNumber; }
    QLineEdit* txtLength() const { return m_txtLength; }
    QLineEdit* txtSpace() const { return m_txtSpace; }
    QPushButton* cmdBack() const { return m_cmdBack; }

    // cutNumber and cutLength converted from their boxes again, then spaceSymbol.
    void readSettingsBoxes();

signals:
    // cmdBack was clicked; the window has already hidden itself.
    void backClicked();
    // The close box was used; the window deletes itself once control returns to
    // the event loop.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void orderTabs();
    void load();

    void onTxtCutNumberChanged();
    void onTxtLengthChanged();
    void onTxtSpaceChanged();
    void onCmdBackClicked();

    std::int16_t readNumberBox(QLineEdit& box);

    Settings& m_settings;
    QLabel* m_lblCut = nullptr;
    QLineEdit* m_txtCutNumber = nullptr;
    QLineEdit* m_txtSpace = nullptr;
    QLabel* m_label1 = nullptr;
    QPushButton* m_cmdBack = nullptr;
    QLineEdit* m_txtLength = nullptr;
    QLabel* m_label2 = nullptr;
};

class SettingsWindowHost {
public:
    // showMainWindow shows, raises and activates the main window; cmdBack calls it.
    SettingsWindowHost(Settings& settings, std::function<void()> showMainWindow);
    SettingsWindowHost(const SettingsWindowHost&) = delete;
    SettingsWindowHost& operator=(const SettingsWindowHost&) = delete;
    ~SettingsWindowHost();

    // The window, loaded hidden first if it is not loaded.
    frmSettings& window();
    bool isLoaded() const;
    // Loads the window if needed and shows it modeless, in front and active.
    void show();
    // What the mash click does before it runs: see frmSettings::readSettingsBoxes.
    void readSettingsBoxes();

private:
    Settings& m_settings;
    std::function<void()> m_showMainWindow;
    QPointer<frmSettings> m_window;
};

} // namespace glossmill
