#include "mainwindow/main_window.h"

#include "documentbox/box_edit_buffer.h"
#include "documentbox/document_box.h"
#include "engine/cut_up.h"
#include "lifetime/process_end.h"
#include "look/colours.h"
#include "look/fonts.h"
#include "look/twips.h"
#include "look/window_frame.h"
#include "mainwindow/cut_up_progress.h"
#include "mainwindow/program_state.h"
#include "mainwindow/resize_rule.h"
#include "preferences/number_text.h"
#include "preferences/settings.h"
#include "textfiles/document_format.h"
#include "textfiles/recovery_copies.h"
#include "widgets/alt_key_filter.h"
#include "widgets/file_drops.h"
#include "widgets/one_line_box.h"
#include "widgets/picture_button.h"

#include <QAction>
#include <QCloseEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTextDocument>

#include <algorithm>
#include <exception>
#include <utility>

namespace glossmill {

MainWindow::MainWindow(const Edition& edition, ProgramState& state, WindowServices services)
    : m_edition(edition)
    , m_state(state)
    , m_processEnd(services.processEnd)
    , m_clock(services.clock ? services.clock : SteadyClock(&std::chrono::steady_clock::now))
    , m_recoveryCopies(services.recoveryCopies)
    , m_settingsWindow(state.settings, [this] { showAndActivate(); })
    , m_preferences(state.settings, m_settingsWindow)
{
    setObjectName(QStringLiteral("frmTextIn"));
    setWindowTitle(edition.caption);
    setWindowIcon(artwork::appIcon());
    m_layoutScale = layoutScale(edition, screen()->availableGeometry());

    m_client = new QWidget(this);
    ui::setColours(*m_client, Qt::black, ui::systemColour(8));
    setCentralWidget(m_client);

    createToolRow();
    createDocumentBox();
    createMenus();
    createPictureKeys();
    // Every key of the window works in the settings window too.
    m_settingsWindow.shareKeys(findChildren<QAction*>());
    acceptFileDrops();
    new AltKeyFilter(this);
    m_files = new DocumentFiles(
        *m_documentBox, services.fileDialog, services.messageBox,
        [this](
            const QString& name) { setWindowTitle(name + QStringLiteral(" - ") + kMakerDomain); },
        this);

    fitScreen();
    m_preferences.load();
}

MainWindow::~MainWindow() = default;

double MainWindow::layoutScale(const Edition& edition, const QRect& available)
{
    const int designed = ui::pixels(edition.clientTwips.width());
    const int room = available.width() - ui::kFrameAllowance;
    return room >= designed ? 1.0 : std::max(0.1, double(room) / designed);
}

// The designed size, where the screen has room for it. Where it has not (a large
// scale factor on a small screen), the window starts maximised: the layout was
// drawn narrower to fit the width, and the resize rule fits the document box to
// the height.
void MainWindow::fitScreen()
{
    const QSize client = ui::pixelSize(
        m_edition.clientTwips.width(), m_edition.clientTwips.height(), m_layoutScale);
    const QSize wanted(client.width(), client.height() + menuBar()->sizeHint().height());
    const QRect available = screen()->availableGeometry();
    const QSize room = available.size() - ui::kFramedExtra;
    resize(wanted.boundedTo(room));
    if (m_layoutScale < 1.0 || wanted.height() > room.height())
        setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::createToolRow()
{
    QWidget* container = m_client;
    if (m_edition.toolFrameTwips) {
        m_toolFrame = new QGroupBox(QStringLiteral("Cut Up Control"), m_client);
        m_toolFrame->setObjectName(QStringLiteral("Controls"));
        m_toolFrame->setGeometry(ui::pixelRect(*m_edition.toolFrameTwips, m_layoutScale));
        m_toolFrame->setFont(ui::agencyFont(15.75 * m_layoutScale));
        const QColor band = ui::systemColour(7);
        ui::setColours(*m_toolFrame, band, ui::readableAgainst(ui::systemColour(14), band));
        container = m_toolFrame;
    }
    for (const PictureButtonLayout& layout : m_edition.pictureButtons) {
        auto* button = new PictureButton(layout.picture, container);
        button->setObjectName(layout.name);
        button->setGeometry(ui::pixelRect(layout.twips, m_layoutScale));
        button->setToolTip(layout.toolTip);
        button->setAccessibleName(layout.toolTip.trimmed());
        button->setAccessibleDescription(keysDescription(keysFor(layout.command)));
        connect(button, &QAbstractButton::clicked, this,
            [this, command = layout.command] { run(command); });
    }

    m_wordCountBox = new QLineEdit(QString::number(kStartWordCount), container);
    m_wordCountBox->setObjectName(QStringLiteral("txtCutNumber"));
    m_wordCountBox->setGeometry(ui::pixelRect(m_edition.countBoxTwips, m_layoutScale));
    m_wordCountBox->setFont(ui::agencyFont(m_edition.countBoxPointSize * m_layoutScale));
    // The frame's colours are for its caption; the box keeps a text box's own.
    QPalette palette = m_wordCountBox->palette();
    palette.setColor(QPalette::Base, ui::systemColour(5));
    palette.setColor(QPalette::Text, ui::systemColour(8));
    m_wordCountBox->setPalette(palette);
    m_wordCountBox->setValidator(new TypedLengthLimit(*m_wordCountBox, kWordCountBoxLength));
    m_wordCountBox->setToolTip(QStringLiteral("Number of Cuts to be made"));
    m_wordCountBox->setAccessibleName(QStringLiteral("Number of Cuts to be made"));
    connect(m_wordCountBox, &QLineEdit::textChanged, this, &MainWindow::onWordCountChanged);
}

void MainWindow::createDocumentBox()
{
    m_documentBox = new DocumentBox(m_client);
    m_documentBox->setObjectName(QStringLiteral("txtInput"));
    m_documentBox->setAccessibleName(QStringLiteral("Document"));
    m_documentBox->setGeometry(ui::pixelRect(m_edition.documentBoxTwips, m_layoutScale));
    m_documentHeightTwips = m_edition.documentBoxTwips.height();
    ui::setColours(*m_documentBox, QColor(0, 0, 64), QColor(192, 64, 0));
    m_documentBox->setFont(ui::agencyFont(20.25));
    m_documentBox->setTabChangesFocus(true);
    m_documentBox->loadExactText(m_edition.introText);
    m_documentBox->setFocus();
    setTabOrder(m_documentBox, m_wordCountBox);
}

void MainWindow::createMenus()
{
    for (const MenuLayout& layout : m_edition.menus) {
        QMenu* menu = menuBar()->addMenu(layout.title);
        menu->setObjectName(layout.name);
        menu->setSeparatorsCollapsible(false);
        for (const MenuItemLayout& item : layout.items) {
            QAction* action
                = item.caption.isEmpty() ? menu->addSeparator() : menu->addAction(item.caption);
            action->setObjectName(item.name);
            // A menu shows only the first key, so an item designed without a
            // shortcut keeps showing none while its other keys work.
            QList<QKeySequence> keys {QKeySequence(item.shortcut)};
            keys += additionalKeys(item.command);
            if (keys.size() > 1 || !keys.front().isEmpty())
                action->setShortcuts(keys);
            connect(action, &QAction::triggered, this,
                [this, command = item.command] { run(command); });
        }
    }
}

// What only a picture runs gets its keys from the window itself.
void MainWindow::createPictureKeys()
{
    for (const PictureButtonLayout& layout : m_edition.pictureButtons) {
        if (menuItemFor(m_edition, layout.command))
            continue;
        auto* action = new QAction(this);
        action->setShortcuts(additionalKeys(layout.command));
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(
            action, &QAction::triggered, this, [this, command = layout.command] { run(command); });
    }
}

QList<QKeySequence> MainWindow::keysFor(Command command) const
{
    QList<QKeySequence> keys;
    const MenuItemLayout* item = menuItemFor(m_edition, command);
    if (item && !item->shortcut.isEmpty())
        keys << QKeySequence(item->shortcut);
    return keys + additionalKeys(command);
}

QString MainWindow::keysDescription(const QList<QKeySequence>& keys)
{
    QStringList names;
    for (const QKeySequence& key : keys)
        names << key.toString(QKeySequence::NativeText);
    if (names.isEmpty())
        return {};
    return (names.size() == 1 ? QStringLiteral("Shortcut: ") : QStringLiteral("Shortcuts: "))
        + names.join(QStringLiteral(", "));
}

// A dropped file opens as File > Open would open it, in an edition that opens files.
void MainWindow::acceptFileDrops()
{
    new FileDragFilter(this);
    setAcceptDrops(offers(m_edition, Command::Open));
}

void MainWindow::run(Command command)
{
    if (m_runningCutUp && command != Command::Exit) {
        m_waitingCalls.push_back([this, command] { run(command); });
        return;
    }
    switch (command) {
    case Command::Nothing:
        break;
    case Command::New:
        onNewClicked();
        break;
    case Command::Open:
        m_files->open();
        break;
    case Command::Save:
        m_files->save();
        break;
    case Command::SaveAs:
        m_files->saveAs();
        break;
    case Command::Exit:
        savePreferencesAndQuit();
        break;
    case Command::WholeWordCut:
        onWholeWordCutClicked();
        break;
    case Command::MashCut:
        onMashClicked();
        break;
    case Command::ShowSettings:
        onSettingsClicked();
        break;
    }
}

void MainWindow::openDocument(const QString& name)
{
    whenNoCutUpRuns([this, name] { m_files->openChosen(name); });
}

void MainWindow::openRecoveryCopy(const QString& name)
{
    whenNoCutUpRuns([this, name] { m_files->openAsUntitled(name); });
}

void MainWindow::savePreferencesAndQuit()
{
    if (m_quitting)
        return;
    m_quitting = true;
    m_preferences.save();
    // runCutUp ends the process once the cut-up has been taken back.
    if (m_runningCutUp) {
        m_runningCutUp->stop();
        m_endAfterCutUp = true;
        return;
    }
    endProcess();
}

void MainWindow::endProcess()
{
    keepUnsavedText();
    m_processEnd.endProcess();
}

// The document counts as modified from its first change after an open or a
// save until it is saved, or undone back to where it was then.
void MainWindow::keepUnsavedText()
{
    if (!m_recoveryCopies || !m_documentBox->document()->isModified())
        return;
    try {
        const std::vector<std::u32string_view> text = m_documentBox->exactPieces();
        m_recoveryCopies->keep(Utf8Bytes(text));
    } catch (const std::exception&) {
        // Out of memory on the way: the program still ends as asked.
    }
}

void MainWindow::onNewClicked()
{
    m_documentBox->setExactText({});
}

void MainWindow::onWholeWordCutClicked()
{
    Settings& settings = m_state.settings;
    onWordCountChanged(m_wordCountBox->text());
    runCutUp([&](EditBuffer& buffer, ScratchClipboard& clipboard, const PassObserver& afterPass) {
        wholeWordCutUp(buffer, clipboard, settings.wordCount, m_state.cutUp, afterPass);
    });
}

void MainWindow::onMashClicked()
{
    Settings& settings = m_state.settings;
    m_settingsWindow.readSettingsBoxes();
    runCutUp([&](EditBuffer& buffer, ScratchClipboard& clipboard, const PassObserver& afterPass) {
        mashCutUp(
            buffer, clipboard, settings.mashCount, settings.mashRatio, m_state.cutUp, afterPass);
    });
}

void MainWindow::onSettingsClicked()
{
    m_settingsWindow.show();
}

void MainWindow::onWordCountChanged(const QString& text)
{
    m_state.settings.wordCount = boxNumberFromText(text.toStdString()).value;
}

// A cut-up that the user cancels, or that a way out stops, is taken back as if
// it had never run: the box's widget, its undo history and the system clipboard
// were never touched, and the exact text gets its old ends back.
void MainWindow::runCutUp(
    const std::function<void(EditBuffer&, ScratchClipboard&, const PassObserver&)>& cutUp)
{
    {
        CutUpProgress progress(
            *this, m_clock, keysFor(Command::Exit), [this] { savePreferencesAndQuit(); });
        const QScopedValueRollback running(m_runningCutUp, &progress);
        BoxEditBuffer buffer(*m_documentBox, [&progress] { return progress.goOn(); });
        BoxClipboard clipboard(*QGuiApplication::clipboard());
        try {
            cutUp(buffer, clipboard, [&progress](std::int32_t done, std::int32_t total) {
                return progress.passDone(done, total);
            });
        } catch (const CutUpStopped&) {
        }
        progress.finish();
        if (progress.stopped()) {
            buffer.revert();
        } else {
            buffer.commit();
            clipboard.finish();
        }
    }
    if (std::exchange(m_endAfterCutUp, false))
        endProcess();
    else
        runWaitingCalls();
}

void MainWindow::whenNoCutUpRuns(std::function<void()> call)
{
    if (m_runningCutUp)
        m_waitingCalls.push_back(std::move(call));
    else
        call();
}

// In the order they came; a call that starts another cut-up holds back what
// comes after it until that one has ended too.
void MainWindow::runWaitingCalls()
{
    while (!m_waitingCalls.empty() && !m_runningCutUp && !m_quitting) {
        const std::function<void()> call = std::move(m_waitingCalls.front());
        m_waitingCalls.erase(m_waitingCalls.begin());
        call();
    }
}

void MainWindow::showAndActivate()
{
    show();
    raise();
    activateWindow();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    savePreferencesAndQuit();
    // During a cut-up the window stays until it has been taken back; the end
    // follows at once.
    if (m_runningCutUp)
        event->ignore();
    else
        event->accept();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    applyResizeRule();
}

// The window manager frames the window only after its first Resize, and moves it
// into the frame without a Resize: the outer size that the rule is about changes
// then. The rule gives the same box for the same outer size, so applying it on
// every move costs nothing else.
void MainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    applyResizeRule();
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        applyResizeRule();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event)
{
    if (!localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const QStringList files = localFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    // Opened once the drop is over: a failure's message box must not hold up
    // the program that the file was dragged from.
    QMetaObject::invokeMethod(
        this, [this, name = files.first()] { openDocument(name); }, Qt::QueuedConnection);
}

void MainWindow::applyResizeRule()
{
    // The outer size: the window with whatever frame the window manager adds.
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize outer = size() + frame;
    const BoxSize box = resizeRule(ui::twips(outer.width(), m_layoutScale),
        ui::twips(outer.height(), m_layoutScale), m_documentHeightTwips);
    m_documentHeightTwips = box.heightTwips;
    m_documentBox->resize(
        ui::pixels(box.widthTwips, m_layoutScale), ui::pixels(box.heightTwips, m_layoutScale));
}

} // namespace glossmill
