#include "mainwindow/cut_up_progress.h"

#include <QLocale>
#include <QProgressDialog>

namespace glossmill {
namespace {

using namespace std::chrono_literals;

constexpr auto kQuietTime = 500ms;
constexpr auto kRepaintEvery = 100ms;
// A mash pass takes well under a microsecond on a short text, a whole-word pass
// on a long text without spaces tens of milliseconds.
constexpr std::int32_t kPassesBetweenClockReadings = 8;

QString passesText(std::int32_t done, std::int32_t total)
{
    const QLocale locale;
    return QStringLiteral("Cutting up the text: %1 of %2 passes")
        .arg(locale.toString(done), locale.toString(total));
}

} // namespace

CutUpProgress::CutUpProgress(QWidget& window, SteadyClock clock)
    : m_window(window)
    , m_clock(std::move(clock))
    , m_start(m_clock())
{
}

CutUpProgress::~CutUpProgress()
{
    finish();
}

void CutUpProgress::passDone(std::int32_t done, std::int32_t total)
{
    if (done % kPassesBetweenClockReadings != 0)
        return;
    const auto now = m_clock();
    if (!m_dialog) {
        if (now - m_start < kQuietTime)
            return;
        show(total);
    } else if (now - m_lastPaint < kRepaintEvery) {
        return;
    }
    m_lastPaint = now;
    m_dialog->setLabelText(passesText(done, total));
    // A modal dialog's setValue() also handles the pending events: its own
    // painting and the window's, while input to the window stays blocked.
    m_dialog->setValue(done);
}

void CutUpProgress::show(std::int32_t total)
{
    m_dialog = new QProgressDialog(&m_window);
    m_dialog->setObjectName(QStringLiteral("cutUpProgress"));
    m_dialog->setWindowTitle(m_window.windowTitle());
    m_dialog->setWindowModality(Qt::ApplicationModal);
    m_dialog->setCancelButton(nullptr);
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    m_dialog->setMinimumDuration(0);
    m_dialog->setRange(0, total);
    m_dialog->show();
}

void CutUpProgress::finish()
{
    delete m_dialog;
}

} // namespace glossmill
