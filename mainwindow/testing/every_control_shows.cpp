/*
 * Checks three things in turn and reports the first that fails, with its sizes. The whole framed
 * window must lie on its screen's free area. Every button of the central widget, and the count
 * box, must lie wholly inside the client area. The document box's top-left corner must lie inside
 * it too.
 */
#include "mainwindow/testing/every_control_shows.h"

#include "documentbox/document_box.h"
#include "mainwindow/main_window.h"
#include "widgets/testing/named_control.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QScreen>

namespace glossmill::testing {

::testing::AssertionResult everyControlShows(const MainWindow& window)
{
    const QRect screen = window.screen()->availableGeometry();
    // The frame geometry includes the title bar and the borders, so a window that would fit only
    // without them fails here.
    if (!screen.contains(window.frameGeometry()))
        return ::testing::AssertionFailure()
            << "window " << window.frameGeometry().width() << "x" << window.frameGeometry().height()
            << " on a screen of " << screen.width() << "x" << screen.height();
    const QWidget& client = *window.centralWidget();
    const auto& countBox = namedControl<QLineEdit>(window, "txtCutNumber");
    const auto& documentBox = namedControl<DocumentBox>(window, "txtInput");
    QList<const QWidget*> controls;
    for (const QAbstractButton* button : client.findChildren<QAbstractButton*>())
        controls << button;
    controls << &countBox;
    for (const QWidget* control : controls) {
        const QRect placed(control->mapTo(&client, QPoint(0, 0)), control->size());
        if (!client.rect().contains(placed))
            return ::testing::AssertionFailure()
                << control->objectName().toStdString() << " ends at " << placed.right() << ","
                << placed.bottom() << ", outside " << client.width() << "x" << client.height();
    }
    // Only the document box's start is checked, so a box that runs past the client's edge still
    // passes.
    const QPoint documentStart = documentBox.mapTo(&client, QPoint(0, 0));
    if (!client.rect().contains(documentStart))
        return ::testing::AssertionFailure() << "the document box starts outside the window";
    return ::testing::AssertionSuccess();
}

} // namespace glossmill::testing
