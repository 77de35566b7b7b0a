#include "full/qt_file_dialog.h"

#include "full/non_utf8_names.h"
#include "look/window_frame.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QMimeDatabase>
#include <QScreen>
#include <QSettings>
#include <QStyleOptionViewItem>
#include <QTreeView>

#include <algorithm>

namespace glossmill {
namespace {

// Where the dialog's size, state and folder are kept, in the user's settings.
const QString kSettingsGroup = QStringLiteral("FileDialog");
const QString kSizeKey = QStringLiteral("size");
const QString kStateKey = QStringLiteral("state");
const QString kFolderKey = QStringLiteral("folder");

// The detail view's columns after the name: size, type, date modified.
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

// One pattern as Qt's dialog takes it. The dialog splits its patterns at
// blanks, so each trailing blank (the quick-save name "file 1.txt ") becomes a
// set that matches one character other than visible ASCII, as a blank is.
// "*.*" means every file here, names without a dot included.
QString qtPattern(QString pattern)
{
    if (pattern == QStringLiteral("*.*"))
        return QStringLiteral("*");
    qsizetype blanks = 0;
    while (pattern.endsWith(u' ')) {
        pattern.chop(1);
        ++blanks;
    }
    for (qsizetype i = 0; i < blanks; ++i)
        pattern += QStringLiteral("[!!-~]");
    return pattern;
}

// How wide a cell of the view must be to show text whole.
int cellWidth(const QTreeView& view, const QString& text)
{
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.font = view.font();
    option.fontMetrics = QFontMetrics(view.font());
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = text;
    return view.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &view).width();
}

// Texts as wide as a column shows them: Qt's own widths fit an English
// "128.88 GB" with no room for its margins, in no language the dates or types.
QStringList columnSamples(int column)
{
    const QLocale system = QLocale::system();
    switch (column) {
    case kSizeColumn:
        return {system.formattedDataSize(1023), system.formattedDataSize(1024 * 1024 - 1),
            system.formattedDataSize(qint64(1024) * 1024 * 1024 - 1)};
    case kTypeColumn: {
        const QMimeDatabase types;
        return {types.mimeTypeForName(QStringLiteral("text/plain")).comment(),
            types.mimeTypeForName(QStringLiteral("inode/directory")).comment()};
    }
    case kDateColumn:
        return {system.toString(
            QDateTime(QDate(2000, 12, 28), QTime(23, 58, 58)), QLocale::ShortFormat)};
    default:
        return {};
    }
}

int columnWidth(const QTreeView& view, int column)
{
    int width = view.header()->sectionSizeHint(column);
    for (const QString& sample : columnSamples(column))
        width = std::max(width, cellWidth(view, sample));
    return width;
}

// Widens the size, type and date columns to what they show; a column the user
// made wider stays so.
void widenColumns(QTreeView& view)
{
    QHeaderView& header = *view.header();
    for (int column : {kSizeColumn, kTypeColumn, kDateColumn})
        header.resizeSection(
            column, std::max(header.sectionSize(column), columnWidth(view, column)));
}

// When the dialog first shows, with its layout done and before it is placed, it
// grows as wide as its columns need, within the screen.
class WidenForColumns final : public QObject {
public:
    WidenForColumns(QFileDialog& dialog, QTreeView& view)
        : QObject(&dialog)
        , m_dialog(dialog)
        , m_view(view)
    {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_dialog || event->type() != QEvent::Show)
            return false;
        const QHeaderView& header = *m_view.header();
        int needed = m_view.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &m_view);
        for (int column = 0; column < header.count(); ++column)
            needed += header.isSectionHidden(column) ? 0 : header.sectionSize(column);
        const int missing = needed - m_view.viewport()->width();
        const int room = m_dialog.screen()->availableGeometry().width() - ui::kFrameAllowance;
        if (missing > 0)
            m_dialog.resize(std::max(m_dialog.width(), std::min(m_dialog.width() + missing, room)),
                m_dialog.height());
        m_dialog.removeEventFilter(this);
        deleteLater();
        return false;
    }

private:
    QFileDialog& m_dialog;
    QTreeView& m_view;
};

// The size, Qt's state and the folder from the last use, in this run or an
// earlier one. Without them, the dialog opens wide enough for its columns.
void restoreLayout(QFileDialog& dialog)
{
    QSettings settings;
    settings.beginGroup(kSettingsGroup);
    const QByteArray state = settings.value(kStateKey).toByteArray();
    const bool restored = !state.isEmpty() && dialog.restoreState(state);
    const QString folder = settings.value(kFolderKey).toString();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        dialog.setDirectory(folder);
    auto* view = dialog.findChild<QTreeView*>();
    if (view != nullptr)
        widenColumns(*view);
    const QSize size = settings.value(kSizeKey).toSize();
    if (restored && size.isValid()) {
        const QRect available = dialog.screen()->availableGeometry();
        dialog.resize(size.boundedTo(available.size()));
    } else if (view != nullptr) {
        new WidenForColumns(dialog, *view);
    }
}

void saveLayout(const QFileDialog& dialog)
{
    QSettings settings;
    settings.beginGroup(kSettingsGroup);
    settings.setValue(kSizeKey, dialog.size());
    settings.setValue(kStateKey, dialog.saveState());
    settings.setValue(kFolderKey, dialog.directory().absolutePath());
}

} // namespace

// "Text Files(*.txt)" showing "*.txt;*.txt " becomes
// "Text Files(*.txt) (*.txt *.txt[!!-~])".
QStringList qtNameFilters(const std::vector<FileFilter>& filters)
{
    QStringList names;
    for (const FileFilter& filter : filters) {
        QStringList patterns;
        for (const QString& pattern : filter.pattern.split(u';', Qt::SkipEmptyParts))
            patterns << qtPattern(pattern);
        names << filter.label + QStringLiteral(" (") + patterns.join(u' ') + u')';
    }
    return names;
}

std::optional<QString> QtFileDialog::chooseOpen(const std::vector<FileFilter>& filters)
{
    return show(false, filters, QString());
}

std::optional<QString> QtFileDialog::chooseSave(
    const std::vector<FileFilter>& filters, const QString& proposedName)
{
    return show(true, filters, proposedName);
}

std::optional<QString> QtFileDialog::show(
    bool forSaving, const std::vector<FileFilter>& filters, const QString& proposedName)
{
    QFileDialog dialog(QApplication::activeWindow());
    showNonUtf8Names(dialog);
    dialog.setAcceptMode(forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Open may name a file that does not exist yet; Save As replaces without asking.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    const QStringList names = qtNameFilters(filters);
    dialog.setNameFilters(names);
    if (!names.isEmpty())
        dialog.selectNameFilter(names.first());
    restoreLayout(dialog);
    // A relative name is relative to the working directory, which need not be
    // the folder the dialog remembers.
    if (!proposedName.isEmpty())
        dialog.selectFile(QFileInfo(proposedName).absoluteFilePath());
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    saveLayout(dialog);
    if (!chosen)
        return std::nullopt;
    return dialog.selectedFiles().first();
}

} // namespace glossmill
