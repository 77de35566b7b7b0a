#include "mainwindow/window_services.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include <algorithm>

namespace glossmill {
namespace {

// Window managers draw the title in a font of their own, often bold, beside an
// icon and three buttons, and cut a title that does not fit ("Erro... File").
// QMessageBox sizes itself to its main text and leaves little room for the
// title, and wraps the detail to that width, breaking a path anywhere. A spacer
// keeps the box wide enough for the whole title and, within reason, the detail
// on one line.
void widenForTitleAndDetail(QMessageBox& box)
{
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    if (titleFont.pointSizeF() < box.font().pointSizeF())
        titleFont.setPointSizeF(box.font().pointSizeF());
    const QFontMetrics titleMetrics(titleFont);
    const int buttonsAndMargins = 6 * titleMetrics.height();
    const int titleWidth = titleMetrics.horizontalAdvance(box.windowTitle()) + buttonsAndMargins;
    // The spacer spans the icon's column and the gaps too, and a label lays its
    // text out a little wider than the font's metrics tell.
    const QFontMetrics textMetrics(box.font());
    const int iconAndGaps = static_cast<int>(box.iconPixmap().deviceIndependentSize().width())
        + 10 * textMetrics.averageCharWidth();
    const int detailWidth = iconAndGaps
        + std::min(textMetrics.horizontalAdvance(box.informativeText()),
            60 * textMetrics.averageCharWidth());
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr)
        return;
    grid->addItem(new QSpacerItem(std::max(titleWidth, detailWidth), 0, QSizePolicy::Fixed,
                      QSizePolicy::Minimum),
        grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

void QtMessageBox::showWarning(const QString& title, const QString& text, const QString& detail)
{
    QMessageBox box(
        QMessageBox::Warning, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.setInformativeText(detail);
    widenForTitleAndDetail(box);
    box.exec();
}

} // namespace glossmill
