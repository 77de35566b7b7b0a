#include "mainwindow/window_services.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace glossmill {
namespace {

// Window managers draw the title in a font of their own, often bold, beside an
// icon and three buttons, and cut a title that does not fit ("Erro... File").
// QMessageBox sizes itself to its text and leaves little room for that, so a
// spacer keeps the box wide enough for the whole title.
void keepTitleWhole(QMessageBox& box)
{
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    if (titleFont.pointSizeF() < box.font().pointSizeF())
        titleFont.setPointSizeF(box.font().pointSizeF());
    const QFontMetrics metrics(titleFont);
    const int buttonsAndMargins = 6 * metrics.height();
    const int width = metrics.horizontalAdvance(box.windowTitle()) + buttonsAndMargins;
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr)
        return;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
        grid->rowCount(), 0, 1, grid->columnCount());
}

} // namespace

void QtMessageBox::showWarning(const QString& title, const QString& text, const QString& detail)
{
    QMessageBox box(
        QMessageBox::Warning, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.setInformativeText(detail);
    keepTitleWhole(box);
    box.exec();
}

} // namespace glossmill
