/*
 * Shows each warning as a modal Qt box with one OK button, parented to the owner widget.
 */
#include "full/window_services.h"

#include <QMessageBox>

namespace glossmill {

void QtMessageBox::showWarning(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, m_owner);
    box.exec();
}

} // namespace glossmill
