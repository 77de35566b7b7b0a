// Speed and memory of the main window with its real widgets, on Qt's offscreen
// platform unless QT_QPA_PLATFORM names another. Each figure runs from the
// user's action to the end of the document box's first paint after it.
//
// Figures to watch (see the README's development section):
// - BM_Click: 10,000 mash passes or 1,000 whole-word passes; the 10^7 figure
//   within 1.5 times the 10^5 figure.
// - BM_CutUpMemory: resident memory added by one cut-up at 10^7 characters under
//   8 MB, its undo under 50 ms, the peak under 250 MB (run it on its own:
//   --benchmark_filter=CutUpMemory).
// - BM_Open and BM_Paste within 0.3 s and BM_Save within 0.1 s at 10^7
//   characters; BM_SaveMemory: a save adds under 25 MB to the peak (run it on
//   its own: --benchmark_filter=SaveMemory).
// - BM_LongLine: 1 MiB without a break point shown within 1 s, a keystroke in it
//   within 50 ms.
// - BM_Exit: the way out with a changed text, which keeps a recovery copy,
//   within 0.15 s at 10^7 characters; with the text unchanged, next to nothing.
// - BM_Keystroke: a key at 10^7 characters within 2 times the same key at 10^4,
//   and in a text with emoji and mixed breaks within 2 times plain text.
#include "documentbox/document_box.h"
#include "full/full_edition.h"
#include "lifetime/process_end.h"
#include "look/fonts.h"
#include "mainwindow/main_window.h"
#include "mainwindow/program_state.h"
#include "mainwindow/window_services.h"
#include "preferences/preferences_format.h"
#include "textfiles/recovery_copies.h"
#include "textfiles/text_codec.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <benchmark/benchmark.h>

#include "bench_text.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace glossmill {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int64_t kTenMillion = 10'000'000;

class KeepRunning final : public ProcessEnd {
public:
    void endProcess() override { }
};

class PrintedWarnings final : public MessageBox {
public:
    void showWarning(const QString& title, const QString& text, const QString& detail) override
    {
        std::fprintf(
            stderr, "%s: %s %s\n", qPrintable(title), qPrintable(text), qPrintable(detail));
    }
};

// Always chooses the one file the benchmark works with.
class FixedFileDialog final : public FileDialog {
public:
    explicit FixedFileDialog(QString name)
        : m_name(std::move(name))
    {
    }
    std::optional<QString> chooseOpen(const std::vector<FileFilter>&) override { return m_name; }
    std::optional<QString> chooseSave(const std::vector<FileFilter>&, const QString&) override
    {
        return m_name;
    }

private:
    QString m_name;
};

// Notes each paint of a widget.
class PaintWatch final : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

// After giving freed memory back to the system, so that only what is held counts.
double residentMegabytes()
{
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// From here on, peakResidentMegabytes() counts only what is resident from now.
void resetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double peakResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1e3; // kB
    }
    return 0;
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double cpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Wall-clock and processor time of one action; other builds on a busy machine
// stretch the first but hardly the second.
struct Timing {
    double wall = 0;
    double cpu = 0;
};

template<typename Action> Timing timed(Action action)
{
    const Clock::time_point start = Clock::now();
    const double cpuStart = cpuSeconds();
    action();
    return {secondsSince(start), cpuSeconds() - cpuStart};
}

// The offscreen platform warns about every window it shows.
void quietOffscreenWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.contains(QLatin1String("propagateSizeHints")))
        return;
    qt_message_output(type, context, text);
}

// A shown full-edition window in a folder of its own, with the cut-up counts the
// figures are quoted for: 10,000 mash passes at ratio 23, 1,000 whole-word passes.
class Session {
public:
    Session()
        : m_dialog(m_folder.filePath(QStringLiteral("document.txt")))
    {
        QDir::setCurrent(m_folder.path());
        // The mash's count and ratio come from the preferences file, as a user's do.
        std::ofstream(kPreferencesFileName)
            << createdLayout({.mashCount = 9999, .mashRatio = 23, .spaceSymbol = "a"});
        m_window = std::make_unique<MainWindow>(fullEdition(), m_state,
            WindowServices {m_end, m_messages, &m_dialog, {}, &m_recoveryCopies});
        m_box = m_window->findChild<DocumentBox*>(QStringLiteral("txtInput"));
        m_window->findChild<QLineEdit*>(QStringLiteral("txtCutNumber"))
            ->setText(QStringLiteral("999"));
        box().viewport()->installEventFilter(&m_paints);
        m_window->show();
        (void)QTest::qWaitForWindowExposed(m_window.get());
        untilPainted([] {});
    }

    DocumentBox& box() { return *m_box; }
    QString filePath() const { return m_folder.filePath(QStringLiteral("document.txt")); }
    MainWindow& window() { return *m_window; }

    void showText(std::u32string_view text)
    {
        untilPainted([&] {
            box().setExactText(text);
            box().document()->clearUndoRedoStacks();
        });
    }

    // From the action to the end of the box's first paint after it.
    template<typename Action> Timing untilPainted(Action action)
    {
        return timed([&] {
            m_paints.painted = false;
            action();
            for (int round = 0; round < 1000 && !m_paints.painted; ++round)
                QCoreApplication::processEvents();
        });
    }

    Timing click(const char* picture)
    {
        auto* button = m_window->findChild<QAbstractButton*>(QString::fromLatin1(picture));
        return untilPainted([&] { QTest::mouseClick(button, Qt::LeftButton); });
    }

    Timing keys(const QKeySequence& keys)
    {
        return untilPainted([&] { QTest::keySequence(&box(), keys); });
    }

private:
    QTemporaryDir m_folder;
    ProgramState m_state;
    KeepRunning m_end;
    PrintedWarnings m_messages;
    FixedFileDialog m_dialog;
    PaintWatch m_paints;
    RecoveryCopies m_recoveryCopies {
        m_folder.filePath(QStringLiteral("state/glossmill")).toStdString()};
    std::unique_ptr<MainWindow> m_window;
    DocumentBox* m_box = nullptr;
};

void writeDocument(const QString& path, std::u32string_view text)
{
    // As a save would write it.
    const std::string bytes = '"' + toUtf8(text) + "\"\r\n";
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Wall-clock time as the benchmark's time, processor time as cpu_ms.
void report(benchmark::State& bench, Timing timing)
{
    bench.SetIterationTime(timing.wall);
    auto& cpu = bench.counters["cpu_ms"];
    cpu = benchmark::Counter(cpu.value + timing.cpu * 1e3, benchmark::Counter::kAvgIterations);
}

// Click on either scissors until the result is painted; arg 0 is the mash.
void BM_Click(benchmark::State& bench)
{
    const bool mash = bench.range(0) == 0;
    Session session;
    session.showText(bench::englishLikeText(static_cast<std::size_t>(bench.range(1))));
    for (auto _ : bench)
        report(bench, session.click(mash ? "CmdCut" : "cmdcut2"));
    bench.SetLabel(mash ? "mash 10,000 passes" : "whole words 1,000 passes");
}
BENCHMARK(BM_Click)
    ->ArgNames({"words", "length"})
    ->ArgsProduct({{0, 1}, {10'000, 100'000, 1'000'000, kTenMillion}})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// Resident memory of a 10^7-character document, what one and ten mash clicks
// add to it, Ctrl+Z of the last one, and what ten whole-word clicks add after
// that; in megabytes and milliseconds.
void BM_CutUpMemory(benchmark::State& bench)
{
    for (auto _ : bench) {
        Session session;
        const double empty = residentMegabytes();
        session.showText(bench::englishLikeText(static_cast<std::size_t>(kTenMillion)));
        const double loaded = residentMegabytes();
        session.click("CmdCut");
        const double afterOne = residentMegabytes();
        for (int i = 1; i < 10; ++i)
            session.click("CmdCut");
        const double afterTen = residentMegabytes();
        const Timing undo = session.keys(QKeySequence::Undo);
        report(bench, undo);
        const double beforeWords = residentMegabytes();
        for (int i = 0; i < 10; ++i)
            session.click("cmdcut2");
        bench.counters["ten_word_cut_ups_MB"] = residentMegabytes() - beforeWords;
        bench.counters["document_MB"] = loaded - empty;
        bench.counters["first_cut_up_MB"] = afterOne - loaded;
        bench.counters["ten_cut_ups_MB"] = afterTen - loaded;
        bench.counters["undo_ms"] = undo.wall * 1e3;
        bench.counters["peak_MB"] = peakResidentMegabytes();
    }
}
BENCHMARK(BM_CutUpMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// File > Open of a saved document until it is painted.
void BM_Open(benchmark::State& bench)
{
    Session session;
    writeDocument(
        session.filePath(), bench::englishLikeText(static_cast<std::size_t>(bench.range(0))));
    for (auto _ : bench) {
        bench.PauseTiming();
        session.showText(U"");
        bench.ResumeTiming();
        report(bench, session.untilPainted([&] { session.window().run(Command::Open); }));
    }
}
BENCHMARK(BM_Open)
    ->Arg(1'000'000)
    ->Arg(kTenMillion)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// Ctrl+V of a long text into an empty box until it is painted.
void BM_Paste(benchmark::State& bench)
{
    Session session;
    const std::u32string text = bench::englishLikeText(static_cast<std::size_t>(bench.range(0)));
    QApplication::clipboard()->setText(
        QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size())));
    for (auto _ : bench) {
        bench.PauseTiming();
        session.showText(U"");
        bench.ResumeTiming();
        report(bench, session.keys(QKeySequence::Paste));
    }
}
BENCHMARK(BM_Paste)
    ->Arg(1'000'000)
    ->Arg(kTenMillion)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// File > Save of a long text, to the file's last byte.
void BM_Save(benchmark::State& bench)
{
    Session session;
    session.showText(bench::englishLikeText(static_cast<std::size_t>(bench.range(0))));
    for (auto _ : bench) {
        report(bench, timed([&] { session.window().run(Command::Save); }));
    }
}
BENCHMARK(BM_Save)
    ->Arg(1'000'000)
    ->Arg(kTenMillion)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// File > Save of a 10^7-character document: what the save adds to the resident
// memory at its peak over what was resident before it, in megabytes.
void BM_SaveMemory(benchmark::State& bench)
{
    for (auto _ : bench) {
        Session session;
        session.showText(bench::englishLikeText(static_cast<std::size_t>(kTenMillion)));
        // Freed memory back to the system, so that the peak starts from what is held.
        malloc_trim(0);
        resetPeakResident();
        const double before = peakResidentMegabytes();
        report(bench, timed([&] { session.window().run(Command::Save); }));
        bench.counters["before_MB"] = before;
        bench.counters["save_peak_added_MB"] = peakResidentMegabytes() - before;
    }
}
BENCHMARK(BM_SaveMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// One key in the middle of the text, until it is painted: arg "delete" is 0 for
// a typed letter, 1 for Delete of a selection from a line's start across its
// break; arg "mixed" is 0 for plain text with CR LF breaks, 1 for the same with
// emoji and breaks of every kind, which should cost no more than twice as much.
// Each key is taken back, untimed, before the next.
void BM_Keystroke(benchmark::State& bench)
{
    const bool mixed = bench.range(0) == 1;
    const bool deleteLine = bench.range(1) == 1;
    const auto length = static_cast<std::size_t>(bench.range(2));
    Session session;
    session.showText(mixed ? bench::mixedText(length) : bench::englishLikeText(length));
    QTextCursor middle(
        session.box().document()->findBlockByNumber(session.box().document()->blockCount() / 2));
    if (!deleteLine)
        middle.movePosition(QTextCursor::NextWord);
    for (auto _ : bench) {
        session.box().setTextCursor(middle);
        if (deleteLine)
            QTest::keyClick(&session.box(), Qt::Key_Down, Qt::ShiftModifier);
        report(bench, session.untilPainted([&] {
            QTest::keyClick(&session.box(), deleteLine ? Qt::Key_Delete : Qt::Key_Y);
        }));
        bench.PauseTiming();
        session.box().undoStep();
        bench.ResumeTiming();
    }
    bench.SetLabel(std::string(mixed ? "emoji and mixed breaks, " : "plain text, ")
        + (deleteLine ? "Delete from a line start" : "a letter"));
}
BENCHMARK(BM_Keystroke)
    ->ArgNames({"mixed", "delete", "length"})
    ->ArgsProduct({{0, 1}, {0, 1}, {10'000, kTenMillion}})
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// One line of 1 MiB 'x' with no break point: shown, then one keystroke at its end.
void BM_LongLine(benchmark::State& bench)
{
    const std::u32string line(std::size_t {1} << 20, U'x');
    for (auto _ : bench) {
        Session session;
        const Timing shown = session.untilPainted([&] { session.box().setExactText(line); });
        session.box().moveCursor(QTextCursor::End);
        const Timing keystroke
            = session.untilPainted([&] { QTest::keyClick(&session.box(), Qt::Key_Y); });
        report(bench, shown);
        bench.counters["keystroke_ms"] = keystroke.wall * 1e3;
        bench.counters["keystroke_cpu_ms"] = keystroke.cpu * 1e3;
    }
}
BENCHMARK(BM_LongLine)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The way out (File > Exit) of a window holding a long text, to the end of
// the process: with the text changed since it was opened, a recovery copy is
// written first; arg 0 leaves it as opened.
void BM_Exit(benchmark::State& bench)
{
    const bool changed = bench.range(0) == 1;
    const std::u32string text = bench::englishLikeText(static_cast<std::size_t>(bench.range(1)));
    for (auto _ : bench) {
        Session session;
        session.untilPainted([&] {
            if (changed)
                session.box().setExactText(text);
            else
                session.box().loadExactText(text);
        });
        report(bench, timed([&] { session.window().run(Command::Exit); }));
    }
    bench.SetLabel(changed ? "changed: a recovery copy" : "unchanged");
}
BENCHMARK(BM_Exit)
    ->ArgNames({"changed", "length"})
    ->ArgsProduct({{0, 1}, {1'000'000, kTenMillion}})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace glossmill

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(glossmill::quietOffscreenWarnings);
    QApplication app(argc, argv);
    glossmill::ui::installFontSubstitutions();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
