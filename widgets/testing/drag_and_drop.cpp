/*
 * Builds the mime data that a file drag or a text drag carries, and plays a drag onto a widget by
 * sending it enter, move and drop events in turn. The caller owns the data, and it must outlive
 * the three stack events that point at it.
 */
#include "widgets/testing/drag_and_drop.h"

#include <QApplication>
#include <QDropEvent>
#include <QUrl>
#include <QWidget>

namespace glossmill::testing {

std::unique_ptr<QMimeData> draggedFiles(const QStringList& paths)
{
    QList<QUrl> urls;
    QStringList addresses;
    for (const QString& path : paths) {
        urls << QUrl::fromLocalFile(path);
        addresses << urls.back().toString();
    }
    auto data = std::make_unique<QMimeData>();
    data->setUrls(urls);
    data->setText(addresses.join(u'\n'));
    return data;
}

std::unique_ptr<QMimeData> draggedText(const QString& text)
{
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    return data;
}

void dragOnto(QWidget& target, const QMimeData& data)
{
    const QPoint centre = target.rect().center();
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    // The enter comes first so that a widget that accepts the drag receives the move and the drop.
    QDragEnterEvent enter(centre, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    QDragMoveEvent move(centre, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &move);
    // The button is already released when the drop arrives.
    QDropEvent drop(centre, actions, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    // Flushes what the drop handlers posted, so a test can check their effect as soon as this
    // returns.
    QCoreApplication::sendPostedEvents();
}

} // namespace glossmill::testing
