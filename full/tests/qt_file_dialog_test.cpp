// The document filters as Qt's own file dialog applies them.
#include "full/qt_file_dialog.h"

#include "mainwindow/document_files.h"
#include "mainwindow/testing/window_fixture.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace glossmill {
namespace {

// The names the dialog lists in folder while the given choice is selected. The
// dialog reads the folder in the background; the wait ends as soon as the
// expected count is there, or fails after a generous time.
QStringList listedNames(const QString& folder, const QString& choice, qsizetype expected)
{
    QFileDialog dialog(nullptr, QString(), folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(qtNameFilters(documentFilters()));
    dialog.selectNameFilter(choice);
    auto* model = dialog.findChild<QFileSystemModel*>();
    EXPECT_NE(model, nullptr);
    if (model == nullptr)
        return {};
    const QModelIndex root = model->index(folder);
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) == expected; }, 30000))
        << "listed " << model->rowCount(root) << " names, not " << expected;
    QStringList names;
    for (int row = 0; row < model->rowCount(root); ++row)
        names << model->index(row, 0, root).data().toString();
    std::sort(names.begin(), names.end());
    return names;
}

TEST(QtFileDialogTest, textFilesListTheQuickSaveNameAndAllFilesListEverything)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList all
        = {QStringLiteral("a.txt"), QStringLiteral("b.dat"), QStringLiteral("file 1.txt "),
            QStringLiteral("no dot"), QStringLiteral("notes.txt~"), QStringLiteral("x.txtx")};
    for (const QString& name : all)
        testing::writeBytes(folder.filePath(name), "x");
    const QStringList choices = qtNameFilters(documentFilters());
    ASSERT_EQ(choices.size(), 2);

    EXPECT_EQ(listedNames(folder.path(), choices[0], 2),
        (QStringList {QStringLiteral("a.txt"), QStringLiteral("file 1.txt ")}));
    EXPECT_EQ(listedNames(folder.path(), choices[1], all.size()), all);
}

TEST(QtFileDialogTest, choicesKeepTheirLabels)
{
    const QStringList choices = qtNameFilters(documentFilters());
    ASSERT_EQ(choices.size(), 2);
    EXPECT_TRUE(choices[0].startsWith(QStringLiteral("Text Files(*.txt) (")));
    EXPECT_TRUE(choices[1].startsWith(QStringLiteral("All Files(*.*) (")));
}

} // namespace
} // namespace glossmill
