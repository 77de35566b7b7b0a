/*
 * Builds the main window from an Edition and sends every button click and menu item through run,
 * which hands each Command to the file operations, a cut-up, the settings window or ExitPref. The
 * constructor creates the tool row before the document box, because the tab order links the two,
 * and the file operations after the box, because they need it. A cut-up works on a buffer and a
 * clipboard wrapped around the box for one call, and the result is then committed to the box.
 * Resizes and window-state changes both reapply the resize rule, which carries the box height from
 * one call to the next.
 */
#include "full/main_window.h"

#include "engine/cut_up.h"
#include "full/document_box.h"
#include "full/picture_button.h"
#include "full/resize_rule.h"
#include "full/window_buffer.h"
#include "full/window_services.h"
#include "settings/settings.h"
#include "settings/ui_metrics.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>

namespace glossmill {
namespace {

// Shows the busy cursor for as long as a cut-up runs.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    // Restoring in the destructor ends the wait cursor even if the cut-up leaves through an
    // exception.
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

// The window makes its own warning box only when none is supplied. The settings window is
// declared, and so constructed, before the preferences, which take a reference to it.
frmTextIn::frmTextIn(const Edition& edition, Module1& module, WindowServices services)
    : m_edition(edition)
    , m_module(module)
    , m_ownMessageBox(services.messageBox ? nullptr : std::make_unique<QtMessageBox>(this))
    , m_settingsWindow(module.settings, [this] { showAndActivate(); })
    , m_preferences(module.settings, m_settingsWindow, services.processEnd)
{
    setObjectName(QStringLiteral("frmTextIn"));
    setWindowTitle(edition.caption);
    setWindowIcon(artwork::appIcon());

    m_client = new QWidget(this);
    ui::setColours(*m_client, Qt::black, ui::systemColour(8));
    setCentralWidget(m_client);

    createToolRow();
    createDocumentBox();
    createMenus();
    m_files = std::make_unique<DocumentFiles>(*m_txtInput, services.fileDialog,
        services.messageBox ? *services.messageBox : *m_ownMessageBox, [this](const QString& name) {
            setWindowTitle(name + QStringLiteral(" - ") + kMakerDomain);
        });

    const QSize client = ui::pixelSize(edition.clientTwips.width(), edition.clientTwips.height());
    // The edition's size is for the client area, so the menu bar's height is added to it.
    resize(client.width(), client.height() + menuBar()->sizeHint().height());
    Load();
}

frmTextIn::~frmTextIn() = default;

void frmTextIn::createToolRow()
{
    QWidget* container = m_client;
    // When the edition has no frame, the buttons and the count box go straight onto the client
    // area.
    if (m_edition.toolFrameTwips) {
        m_toolFrame = new QGroupBox(QStringLiteral("Cut Up Control"), m_client);
        m_toolFrame->setObjectName(QStringLiteral("Controls"));
        m_toolFrame->setGeometry(ui::pixelRect(*m_edition.toolFrameTwips));
        m_toolFrame->setFont(ui::agencyFont(15.75));
        ui::setColours(*m_toolFrame, ui::systemColour(7), ui::systemColour(14));
        container = m_toolFrame;
    }
    for (const PictureButtonLayout& layout : m_edition.pictureButtons) {
        auto* button = new PictureButton(layout.picture, container);
        button->setObjectName(layout.name);
        button->setGeometry(ui::pixelRect(layout.twips));
        button->setToolTip(layout.toolTip);
        button->setAccessibleName(layout.toolTip.trimmed());
        connect(button, &QAbstractButton::clicked, this,
            [this, command = layout.command] { run(command); });
    }

    // The text is set before textChanged is connected, so the starting 13 never reaches the
    // settings through that signal. The whole-word click reads the box itself instead.
    m_txtCutNumber = new QLineEdit(QStringLiteral("13"), container);
    m_txtCutNumber->setObjectName(QStringLiteral("txtCutNumber"));
    m_txtCutNumber->setGeometry(ui::pixelRect(m_edition.countBoxTwips));
    m_txtCutNumber->setFont(ui::agencyFont(m_edition.countBoxPointSize));
    // The frame's colours are for its caption; the box keeps a text box's own.
    QPalette palette = m_txtCutNumber->palette();
    palette.setColor(QPalette::Base, ui::systemColour(5));
    palette.setColor(QPalette::Text, ui::systemColour(8));
    m_txtCutNumber->setPalette(palette);
    m_txtCutNumber->setMaxLength(3);
    m_txtCutNumber->setToolTip(QStringLiteral("Number of Cuts to be made"));
    m_txtCutNumber->setAccessibleName(QStringLiteral("Number of Cuts to be made"));
    connect(m_txtCutNumber, &QLineEdit::textChanged, this, &frmTextIn::onTxtCutNumberChanged);
}

void frmTextIn::createDocumentBox()
{
    m_txtInput = new DocumentBox(m_client);
    m_txtInput->setObjectName(QStringLiteral("txtInput"));
    m_txtInput->setAccessibleName(QStringLiteral("Document"));
    m_txtInput->setGeometry(ui::pixelRect(m_edition.documentBoxTwips));
    // The height the resize rule starts from; applyResizeRule replaces it after each resize.
    m_documentHeightTwips = m_edition.documentBoxTwips.height();
    ui::setColours(*m_txtInput, QColor(0, 0, 64), QColor(192, 64, 0));
    m_txtInput->setFont(ui::agencyFont(20.25));
    m_txtInput->setTabChangesFocus(true);
    m_txtInput->setExactText(m_edition.introText);
    // Clearing the undo history stops Undo from removing the intro text.
    m_txtInput->document()->clearUndoRedoStacks();
    m_txtInput->setFocus();
    // Needs m_txtCutNumber, so createToolRow must run before this.
    setTabOrder(m_txtInput, m_txtCutNumber);
}

void frmTextIn::createMenus()
{
    for (const MenuLayout& layout : m_edition.menus) {
        QMenu* menu = menuBar()->addMenu(layout.title);
        menu->setObjectName(layout.name);
        menu->setSeparatorsCollapsible(false);
        for (const MenuItemLayout& item : layout.items) {
            // An empty caption makes a separator, which is still named and connected like any
            // other item.
            QAction* action
                = item.caption.isEmpty() ? menu->addSeparator() : menu->addAction(item.caption);
            action->setObjectName(item.name);
            if (!item.shortcut.isEmpty())
                action->setShortcut(QKeySequence(item.shortcut));
            connect(action, &QAction::triggered, this,
                [this, command = item.command] { run(command); });
        }
    }
}

void frmTextIn::Load()
{
    m_preferences.OpenPref();
}

void frmTextIn::run(Command command)
{
    switch (command) {
    case Command::Nothing:
        break;
    case Command::New:
        onMnuNewClicked();
        break;
    case Command::Open:
        m_files->openFile();
        break;
    case Command::Save:
        m_files->quickSave();
        break;
    case Command::SaveAs:
        m_files->savefile();
        break;
    case Command::Exit:
        ExitPref();
        break;
    case Command::WholeWordCut:
        onCmdcut2Clicked();
        break;
    case Command::MashCut:
        onCmdCutClicked();
        break;
    case Command::ShowSettings:
        onCmdSettingsClicked();
        break;
    }
}

void frmTextIn::ExitPref()
{
    m_preferences.ExitPref();
}

void frmTextIn::onMnuNewClicked()
{
    m_txtInput->setExactText({});
}

void frmTextIn::onCmdcut2Clicked()
{
    Settings& settings = m_module.settings;
    // The box is read again here because textChanged never fired for the starting text. Resetting
    // passIndex makes each click start its passes from zero.
    onTxtCutNumberChanged(m_txtCutNumber->text());
    m_module.cutUp.passIndex = 0;
    runCutUp([&](EditBuffer& buffer, ScratchClipboard& clipboard) {
        wholeWordCutUp(buffer, clipboard, settings.wordCutNumber, m_module.cutUp);
    });
}

void frmTextIn::onCmdCutClicked()
{
    Settings& settings = m_module.settings;
    // The mash cut-up's count and length come from the settings boxes, which are read again before
    // each run.
    m_settingsWindow.readSettingsBoxes();
    m_module.cutUp.passIndex = 0;
    runCutUp([&](EditBuffer& buffer, ScratchClipboard& clipboard) {
        mashCutUp(buffer, clipboard, settings.cutNumber, settings.cutLength, m_module.cutUp);
    });
}

void frmTextIn::onCmdSettingsClicked()
{
    m_settingsWindow.show();
}

void frmTextIn::onTxtCutNumberChanged(const QString& text)
{
    m_module.settings.wordCutNumber = boxNumberFromText(text.toStdString()).value;
}

void frmTextIn::runCutUp(const std::function<void(EditBuffer&, ScratchClipboard&)>& cutUp)
{
    // Declared first, so it is destroyed last: the wait cursor covers the cut-up, the commit to
    // the box and finishing the clipboard.
    const BusyCursor busy;
    WindowEditBuffer buffer(*m_txtInput);
    WindowClipboard clipboard(*QGuiApplication::clipboard());
    cutUp(buffer, clipboard);
    // The cut-up edits only the buffer; commit then writes the result into the document box before
    // the clipboard is finished.
    buffer.commit();
    clipboard.finish();
}

void frmTextIn::showAndActivate()
{
    show();
    raise();
    activateWindow();
}

void frmTextIn::closeEvent(QCloseEvent* event)
{
    // Preferences are written through ExitPref before the close is accepted, the same path the
    // Exit command takes.
    ExitPref();
    event->accept();
}

void frmTextIn::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    applyResizeRule();
}

void frmTextIn::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Maximising or restoring the window also reapplies the rule, not only resize events.
    if (event->type() == QEvent::WindowStateChange)
        applyResizeRule();
}

void frmTextIn::applyResizeRule()
{
    // The outer size: the window with whatever frame the window manager adds.
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize outer = size() + frame;
    // Pixels become twips for the rule, which also receives the box's last height; the height it
    // returns is kept for the next call.
    const BoxSize box = resizeRule(outer.width() * ui::kTwipsPerPixel,
        outer.height() * ui::kTwipsPerPixel, m_documentHeightTwips);
    m_documentHeightTwips = box.heightTwips;
    m_txtInput->resize(ui::pixels(box.widthTwips), ui::pixels(box.heightTwips));
}

} // namespace glossmill
