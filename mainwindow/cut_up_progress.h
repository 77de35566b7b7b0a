// How far a long cut-up has come. A cut-up runs to its end inside one click, so
// a long one would leave the window frozen with the busy cursor as its only
// sign. Nothing shows for the first half second, so that the window looks as it
// always does while cut-ups stay short; then a modal progress dialog without a
// cancel button shows the passes done. Being modal, it keeps the user's input
// away from the document until the cut-up has ended; it is repainted a few times
// a second, and the clock is read only every few passes, so that the cut-up
// runs about as fast as without it.
#pragma once

#include "mainwindow/window_services.h"

#include <QPointer>

#include <chrono>
#include <cstdint>

class QProgressDialog;
class QWidget;

namespace glossmill {

class CutUpProgress {
public:
    // window: the dialog's parent. clock: steady_clock::now in the program.
    CutUpProgress(QWidget& window, SteadyClock clock);
    ~CutUpProgress();
    CutUpProgress(const CutUpProgress&) = delete;
    CutUpProgress& operator=(const CutUpProgress&) = delete;

    // After each pass: done of total passes.
    void passDone(std::int32_t done, std::int32_t total);
    // Takes the dialog away, if it is shown.
    void finish();

private:
    void show(std::int32_t total);

    QWidget& m_window;
    SteadyClock m_clock;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_lastPaint;
    QPointer<QProgressDialog> m_dialog;
};

} // namespace glossmill
