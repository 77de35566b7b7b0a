#include "mainwindow/window_services.h"

#include <QApplication>
#include <QMessageBox>

namespace glossmill {

void QtMessageBox::showWarning(const QString& title, const QString& text)
{
    QMessageBox box(
        QMessageBox::Warning, title, text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

} // namespace glossmill
