// How far a long cut-up has come, and the user's way to stop it: the busy cursor
// for as long as it lives and, after the first half second, a modal dialog with
// the passes done and a Cancel button (Escape and the dialog's close box do the
// same).
#pragma once

#include "mainwindow/window_services.h"

#include <QKeySequence>
#include <QList>
#include <QPointer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class QProgressBar;
class QProgressDialog;
class QWidget;

namespace glossmill {

class CloseRequestWatch;

class CutUpProgress {
public:
    // window: the dialog's parent. clock: steady_clock::now in the program.
    // While the dialog shows, exitKeys (File > Exit's) pressed in any of the
    // program's windows, and the window manager's close request for the window,
    // which Qt drops while the dialog blocks it, call exitRequested.
    CutUpProgress(QWidget& window, SteadyClock clock, QList<QKeySequence> exitKeys,
        std::function<void()> exitRequested);
    ~CutUpProgress();
    CutUpProgress(const CutUpProgress&) = delete;
    CutUpProgress& operator=(const CutUpProgress&) = delete;

    // After each pass: done of total passes. False once the cut-up is to stop.
    bool passDone(std::int32_t done, std::int32_t total);
    // Between the parts of a long pass. False once the cut-up is to stop.
    bool goOn();
    // The cut-up is to stop at its next asking.
    void stop();
    // Stopped by the user or by stop(): the cut-up is to be taken back.
    bool stopped() const { return m_stopped; }
    // Takes the dialog away, if it is shown.
    void finish();

private:
    class ExitKeysWatch;

    bool tick();
    void show();

    QWidget& m_window;
    SteadyClock m_clock;
    QList<QKeySequence> m_exitKeys;
    std::function<void()> m_exitRequested;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_lastEvents;
    std::int32_t m_done = 0;
    std::int32_t m_total = 0;
    bool m_stopped = false;
    QPointer<QProgressDialog> m_dialog;
    QProgressBar* m_bar = nullptr; // the dialog's
    std::unique_ptr<ExitKeysWatch> m_exitKeysWatch;
    std::unique_ptr<CloseRequestWatch> m_closeWatch;
};

} // namespace glossmill
