#include "full/non_utf8_names.h"

#include "textfiles/text_codec.h"

#include <QAbstractFileIconProvider>
#include <QAbstractItemView>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QRegularExpression>
#include <QStyle>

#include <algorithm>
#include <memory>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace glossmill {
namespace {

bool matchesAny(const QString& name, const QStringList& patterns, Qt::CaseSensitivity sensitivity)
{
    if (patterns.isEmpty())
        return true;
    return std::any_of(patterns.begin(), patterns.end(), [&](const QString& pattern) {
        return QRegularExpression::fromWildcard(pattern, sensitivity).match(name).hasMatch();
    });
}

// Sits between the dialog and its file system model and adds the plain files of
// the shown folder that the model leaves out, under the dialog's name filters,
// after the files the model lists. Each is named as the desktop's file managers
// name it: U+FFFD for each byte that is not UTF-8. The dialog returns that name,
// which the document files take back to the file's own bytes
// (mainwindow/document_files.h). An added row stands for no item of the file
// system model: the proxy maps it to no index there, and answers for it itself.
class NonUtf8NamesProxy final : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit NonUtf8NamesProxy(QObject* parent = nullptr);

    // Whether index is a row added here.
    bool isAdded(const QModelIndex& index) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& index) const override;
    QModelIndex buddy(const QModelIndex& index) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void setSourceModel(QAbstractItemModel* sourceModel) override;

private:
    struct Entry {
        QString name; // as shown
        qint64 size = 0;
        QDateTime modified;
        bool operator==(const Entry&) const = default;
    };

    QFileSystemModel* fileSystemModel() const;
    void showFolder(const QString& folder);
    // Reads the shown folder again; done whenever the model lists or sorts it.
    void refresh();
    std::vector<Entry> readFolder() const;
    bool isFolder(const QModelIndex& proxyIndex) const;
    int listedRows() const;
    void replaceEntries(std::vector<Entry> entries);
    QVariant entryData(const Entry& entry, int column, int role) const;

    QString m_folder;
    QPersistentModelIndex m_folderInModel;
    std::vector<Entry> m_entries;
};

// Chooses an added row where a double click or Enter would choose any other
// file. Qt's dialog would take such a row for a folder it cannot find and leave
// the folder shown.
class AddedRowChooser final : public QObject {
public:
    AddedRowChooser(QFileDialog& dialog, NonUtf8NamesProxy& proxy)
        : QObject(&dialog)
        , m_dialog(dialog)
        , m_proxy(proxy)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QAbstractItemView* view = viewOf(watched);
        if (view == nullptr)
            return false;
        QModelIndex index;
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (watched == view && (key == Qt::Key_Return || key == Qt::Key_Enter))
                index = view->currentIndex();
            break;
        }
        case QEvent::MouseButtonDblClick:
            if (watched == view->viewport())
                index = view->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            break;
        case QEvent::MouseButtonRelease:
            if (watched == view->viewport()
                && view->style()->styleHint(QStyle::SH_ItemView_ActivateItemOnSingleClick))
                index = view->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            break;
        default:
            break;
        }
        if (!m_proxy.isAdded(index))
            return false;
        view->selectionModel()->select(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        static_cast<QDialog&>(m_dialog).accept(); // as the dialog does for any file
        return true;
    }

private:
    QAbstractItemView* viewOf(QObject* watched) const
    {
        for (QObject* object = watched; object != nullptr && object != &m_dialog;
             object = object->parent()) {
            auto* view = qobject_cast<QAbstractItemView*>(object);
            if (view != nullptr && view->model() == &m_proxy)
                return view;
        }
        return nullptr;
    }

    QFileDialog& m_dialog;
    NonUtf8NamesProxy& m_proxy;
};

// Puts the name of a selected added row into the file name box, as the dialog
// does for the rows of its model, which it cannot do for these.
void showChosenNames(QFileDialog& dialog, NonUtf8NamesProxy& proxy, QAbstractItemView& view)
{
    auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (nameBox == nullptr)
        return;
    QItemSelectionModel* selection = view.selectionModel();
    QObject::connect(
        selection, &QItemSelectionModel::selectionChanged, nameBox, [nameBox, selection, &proxy] {
            const QModelIndexList rows = selection->selectedRows();
            if (rows.size() == 1 && proxy.isAdded(rows.front()) && !nameBox->hasFocus())
                nameBox->setText(rows.front().data().toString());
        });
}

} // namespace

NonUtf8NamesProxy::NonUtf8NamesProxy(QObject* parent)
    : QIdentityProxyModel(parent)
{
}

void NonUtf8NamesProxy::setSourceModel(QAbstractItemModel* sourceModel)
{
    if (QFileSystemModel* previous = fileSystemModel())
        previous->disconnect(this);
    replaceEntries({});
    QIdentityProxyModel::setSourceModel(sourceModel);
    QFileSystemModel* model = fileSystemModel();
    if (model == nullptr)
        return;
    // The model changes the folder it shows only through its root path, lists
    // a folder in steps, and applies a change of its name filters as a new sort.
    connect(model, &QFileSystemModel::rootPathChanged, this, &NonUtf8NamesProxy::showFolder);
    connect(model, &QFileSystemModel::directoryLoaded, this, &NonUtf8NamesProxy::refresh);
    connect(model, &QAbstractItemModel::layoutChanged, this, &NonUtf8NamesProxy::refresh);
    showFolder(model->rootPath());
}

QFileSystemModel* NonUtf8NamesProxy::fileSystemModel() const
{
    return qobject_cast<QFileSystemModel*>(sourceModel());
}

void NonUtf8NamesProxy::showFolder(const QString& folder)
{
    replaceEntries({});
    m_folder = folder;
    m_folderInModel = folder.isEmpty() ? QModelIndex() : fileSystemModel()->index(folder);
    refresh();
}

void NonUtf8NamesProxy::refresh()
{
    std::vector<Entry> entries = readFolder();
    if (entries != m_entries)
        replaceEntries(std::move(entries));
}

// Only plain files, through links: a folder that Qt cannot name could not be
// entered either.
std::vector<NonUtf8NamesProxy::Entry> NonUtf8NamesProxy::readFolder() const
{
    const QFileSystemModel* model = fileSystemModel();
    if (model == nullptr || !m_folderInModel.isValid())
        return {};
    const QByteArray folder = QFile::encodeName(m_folder);
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.constData()), &::closedir);
    if (!dir)
        return {};
    const bool showHidden = model->filter().testFlag(QDir::Hidden);
    const Qt::CaseSensitivity sensitivity
        = model->filter().testFlag(QDir::CaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    std::vector<Entry> entries;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view bytes(entry->d_name);
        if (isValidUtf8(bytes) || (bytes.front() == '.' && !showHidden))
            continue;
        const QByteArray path = folder + '/' + QByteArray(bytes.data(), qsizetype(bytes.size()));
        struct stat status { };
        if (::stat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        const QString name = QFile::decodeName(entry->d_name);
        if (!matchesAny(name, model->nameFilters(), sensitivity))
            continue;
        entries.push_back(
            {name, qint64(status.st_size), QDateTime::fromSecsSinceEpoch(qint64(status.st_mtime))});
    }
    std::sort(entries.begin(), entries.end(),
        [](const Entry& a, const Entry& b) { return a.name.localeAwareCompare(b.name) < 0; });
    return entries;
}

// Added rows follow the rows of the model, so that the model's own inserts,
// removals and sorts, which the identity proxy passes on, never move them
// out of place.
void NonUtf8NamesProxy::replaceEntries(std::vector<Entry> entries)
{
    const QModelIndex folder = mapFromSource(m_folderInModel);
    const int first = listedRows();
    if (!m_entries.empty()) {
        beginRemoveRows(folder, first, first + int(m_entries.size()) - 1);
        m_entries.clear();
        endRemoveRows();
    }
    if (!entries.empty() && m_folderInModel.isValid()) {
        beginInsertRows(folder, first, first + int(entries.size()) - 1);
        m_entries = std::move(entries);
        endInsertRows();
    }
}

int NonUtf8NamesProxy::listedRows() const
{
    return m_folderInModel.isValid() ? sourceModel()->rowCount(m_folderInModel) : 0;
}

bool NonUtf8NamesProxy::isAdded(const QModelIndex& index) const
{
    return index.isValid() && index.model() == this
        && index.internalPointer() == static_cast<const void*>(&m_entries);
}

bool NonUtf8NamesProxy::isFolder(const QModelIndex& proxyIndex) const
{
    return proxyIndex.isValid() && !isAdded(proxyIndex) && m_folderInModel.isValid()
        && mapToSource(proxyIndex) == m_folderInModel;
}

int NonUtf8NamesProxy::rowCount(const QModelIndex& parent) const
{
    if (isAdded(parent))
        return 0;
    const int rows = QIdentityProxyModel::rowCount(parent);
    return isFolder(parent) ? rows + int(m_entries.size()) : rows;
}

int NonUtf8NamesProxy::columnCount(const QModelIndex& parent) const
{
    return isAdded(parent) ? 0 : QIdentityProxyModel::columnCount(parent);
}

bool NonUtf8NamesProxy::hasChildren(const QModelIndex& parent) const
{
    if (isAdded(parent))
        return false;
    return QIdentityProxyModel::hasChildren(parent) || (isFolder(parent) && !m_entries.empty());
}

bool NonUtf8NamesProxy::canFetchMore(const QModelIndex& parent) const
{
    return !isAdded(parent) && QIdentityProxyModel::canFetchMore(parent);
}

void NonUtf8NamesProxy::fetchMore(const QModelIndex& parent)
{
    if (!isAdded(parent))
        QIdentityProxyModel::fetchMore(parent);
}

QModelIndex NonUtf8NamesProxy::index(int row, int column, const QModelIndex& parent) const
{
    if (isFolder(parent)) {
        const int listed = listedRows();
        if (row >= listed) {
            if (row - listed >= int(m_entries.size()) || column < 0
                || column >= columnCount(parent))
                return {};
            return createIndex(row, column, static_cast<const void*>(&m_entries));
        }
    }
    return QIdentityProxyModel::index(row, column, parent);
}

QModelIndex NonUtf8NamesProxy::parent(const QModelIndex& child) const
{
    if (isAdded(child))
        return mapFromSource(m_folderInModel);
    return QIdentityProxyModel::parent(child);
}

QModelIndex NonUtf8NamesProxy::sibling(int row, int column, const QModelIndex& index) const
{
    return this->index(row, column, parent(index));
}

QModelIndex NonUtf8NamesProxy::buddy(const QModelIndex& index) const
{
    return isAdded(index) ? index : QIdentityProxyModel::buddy(index);
}

QModelIndex NonUtf8NamesProxy::mapToSource(const QModelIndex& proxyIndex) const
{
    return isAdded(proxyIndex) ? QModelIndex() : QIdentityProxyModel::mapToSource(proxyIndex);
}

Qt::ItemFlags NonUtf8NamesProxy::flags(const QModelIndex& index) const
{
    if (isAdded(index))
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    return QIdentityProxyModel::flags(index);
}

QVariant NonUtf8NamesProxy::data(const QModelIndex& index, int role) const
{
    if (!isAdded(index))
        return QIdentityProxyModel::data(index, role);
    const std::size_t entry = std::size_t(index.row() - listedRows());
    if (entry >= m_entries.size())
        return {};
    return entryData(m_entries[entry], index.column(), role);
}

// What the model would show for the file, had it listed it.
QVariant NonUtf8NamesProxy::entryData(const Entry& entry, int column, int role) const
{
    switch (role) {
    case QFileSystemModel::FilePathRole:
        return m_folder + u'/' + entry.name;
    case QFileSystemModel::FileNameRole:
        return entry.name;
    case Qt::DecorationRole:
        if (column == 0 && fileSystemModel()->iconProvider() != nullptr)
            return fileSystemModel()->iconProvider()->icon(QAbstractFileIconProvider::File);
        return {};
    case Qt::TextAlignmentRole:
        if (column == 1)
            return int(Qt::AlignTrailing | Qt::AlignVCenter);
        return {};
    case Qt::DisplayRole:
    case Qt::EditRole:
        break;
    default:
        return {};
    }
    switch (column) {
    case 0:
        return entry.name;
    case 1:
        return QLocale::system().formattedDataSize(entry.size);
    case 2:
        return QMimeDatabase().mimeTypeForFile(entry.name, QMimeDatabase::MatchExtension).comment();
    case 3:
        return QLocale::system().toString(entry.modified, QLocale::ShortFormat);
    default:
        return {};
    }
}

void showNonUtf8Names(QFileDialog& dialog)
{
    const QList<QAbstractItemView*> views = dialog.findChildren<QAbstractItemView*>();
    if (dialog.findChild<QFileSystemModel*>() == nullptr || views.isEmpty())
        return; // the desktop's own dialog, which lists such names itself
    auto* proxy = new NonUtf8NamesProxy(&dialog);
    dialog.setProxyModel(proxy);
    auto* chooser = new AddedRowChooser(dialog, *proxy);
    QList<QItemSelectionModel*> selections;
    for (QAbstractItemView* view : views) {
        if (view->model() != proxy)
            continue; // the side bar
        view->installEventFilter(chooser);
        view->viewport()->installEventFilter(chooser);
        // The dialog's views share one selection.
        if (!selections.contains(view->selectionModel())) {
            selections << view->selectionModel();
            showChosenNames(dialog, *proxy, *view);
        }
    }
}

} // namespace glossmill

#include "non_utf8_names.moc"
