#include "mainwindow/cut_up_progress.h"

#include "engine/cut_up.h"
#include "lifetime/close_request_watch.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QProgressBar>
#include <QProgressDialog>
#include <QRect>

namespace glossmill {
namespace {

using namespace std::chrono_literals;

constexpr auto kQuietTime = 500ms;
constexpr auto kEventsEvery = 100ms;

QString passesText(std::int32_t done, std::int32_t total)
{
    if (total == 0) // the first pass is not done yet
        return QStringLiteral("Cutting up the text");
    const QLocale locale;
    return QStringLiteral("Cutting up the text: %1 of %2 passes")
        .arg(locale.toString(done), locale.toString(total));
}

} // namespace

// The keys are seen before the shortcuts are: whichever of the program's
// windows the desktop gives the keys to while the dialog comes up, and even
// one that the dialog blocks.
class CutUpProgress::ExitKeysWatch final : public QObject {
public:
    ExitKeysWatch(const QList<QKeySequence>& keys, std::function<void()> pressed)
        : m_keys(keys)
        , m_pressed(std::move(pressed))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        if (!m_keys.contains(pressed))
            return false;
        event->accept();
        m_pressed();
        return true;
    }

private:
    QList<QKeySequence> m_keys;
    std::function<void()> m_pressed;
};

CutUpProgress::CutUpProgress(QWidget& window, SteadyClock clock, QList<QKeySequence> exitKeys,
    std::function<void()> exitRequested)
    : m_window(window)
    , m_clock(std::move(clock))
    , m_exitKeys(std::move(exitKeys))
    , m_exitRequested(std::move(exitRequested))
    , m_start(m_clock())
    , m_lastEvents(m_start)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

CutUpProgress::~CutUpProgress()
{
    finish();
    QGuiApplication::restoreOverrideCursor();
}

bool CutUpProgress::passDone(std::int32_t done, std::int32_t total)
{
    m_done = done;
    m_total = total;
    return tick();
}

bool CutUpProgress::goOn()
{
    return tick();
}

void CutUpProgress::stop()
{
    m_stopped = true;
}

// A cut-up runs to its end inside one click, asking after every pass and
// between the parts of a long pass whether to go on. Nothing shows for the
// first half second, so that the window looks as it always does while cut-ups
// stay short. The clock is read at each asking, and a few times a second the
// program's events are handled: while the dialog shows, all of them (being
// modal, it keeps the user's input away from the document); before, all but
// the user's input, which waits for the end of the cut-up. So a signal, the end
// of the session or a queued call is heard at once; the window holds back
// whatever would touch the document until the cut-up is over.
//
// A mash pass takes well under a microsecond on a short text, a whole-word pass
// on a long text with few spaces up to hundreds of milliseconds; the clock
// costs some tens of nanoseconds.
bool CutUpProgress::tick()
{
    if (m_stopped)
        return false;
    const auto now = m_clock();
    if (!m_dialog && now - m_start >= kQuietTime)
        show();
    else if (now - m_lastEvents < kEventsEvery)
        return true;
    m_lastEvents = now;
    if (m_dialog) {
        m_dialog->setLabelText(passesText(m_done, m_total));
        m_bar->setRange(0, m_total);
        m_bar->setValue(m_done);
        QCoreApplication::processEvents();
    } else {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return !m_stopped;
}

void CutUpProgress::show()
{
    m_dialog = new QProgressDialog(&m_window);
    m_dialog->setObjectName(QStringLiteral("cutUpProgress"));
    m_dialog->setWindowTitle(m_window.windowTitle());
    m_dialog->setWindowModality(Qt::ApplicationModal);
    // A bar of its own: QProgressDialog::setValue would handle events itself.
    m_bar = new QProgressBar(m_dialog);
    m_dialog->setBar(m_bar);
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    m_dialog->setMinimumDuration(0);
    // The Cancel button, Escape and the close box.
    QObject::connect(m_dialog, &QProgressDialog::canceled, m_dialog, [this] { stop(); });
    QObject::connect(m_dialog, &QDialog::rejected, m_dialog, [this] { stop(); });

    m_exitKeysWatch = std::make_unique<ExitKeysWatch>(m_exitKeys, [this] { m_exitRequested(); });
    m_closeWatch = std::make_unique<CloseRequestWatch>(m_window, [this] { m_exitRequested(); });
    // The pointer stays busy, but shows that the dialog takes a click.
    QGuiApplication::changeOverrideCursor(Qt::BusyCursor);
    // Over the middle of the window. Qt centres a dialog on its window by itself
    // only when it sees the window settled; a cut-up that starts right after a
    // long open shows its dialog before that, in a corner of the screen.
    // Sized for its widest text, so that it keeps its place while the count grows.
    m_dialog->setLabelText(passesText(kMostCutUpPasses, kMostCutUpPasses));
    m_dialog->adjustSize();
    QRect placed({}, m_dialog->size());
    placed.moveCenter(m_window.frameGeometry().center());
    m_dialog->move(placed.topLeft());
    m_dialog->show();
}

void CutUpProgress::finish()
{
    m_exitKeysWatch.reset();
    m_closeWatch.reset();
    delete m_dialog;
}

} // namespace glossmill
