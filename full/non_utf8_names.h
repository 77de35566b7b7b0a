// Files whose names are not UTF-8, in Qt's own file dialog: Qt's directory
// listing leaves them out, although the document files can open and save them.
#pragma once

#include <QDateTime>
#include <QIdentityProxyModel>
#include <QPersistentModelIndex>

#include <vector>

class QFileDialog;
class QFileSystemModel;

namespace glossmill {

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
    // Reads the shown folder again; done whenever the model lists or sorts it.
    void refresh();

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
    std::vector<Entry> readFolder() const;
    bool isFolder(const QModelIndex& proxyIndex) const;
    int listedRows() const;
    void replaceEntries(std::vector<Entry> entries);
    QVariant entryData(const Entry& entry, int column, int role) const;

    QString m_folder;
    QPersistentModelIndex m_folderInModel;
    std::vector<Entry> m_entries;
};

// Puts a NonUtf8NamesProxy between the dialog and its model, and lets a double
// click or Enter on an added row choose that file as on any other. Does nothing
// to a dialog of the desktop's own.
void showNonUtf8Names(QFileDialog& dialog);

} // namespace glossmill
