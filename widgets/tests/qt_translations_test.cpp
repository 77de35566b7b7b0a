// Qt's own texts follow the user's language; the window's direction does not.
#include "widgets/qt_translations.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <gtest/gtest.h>

namespace glossmill {
namespace {

// Looks for Qt's qtbase catalogue for a language, so "de" means qtbase_de.qm in Qt's translations
// directory.
bool installed(const char* language)
{
    return QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath)
        + QStringLiteral("/qtbase_") + QLatin1String(language) + QStringLiteral(".qm"));
}

// The message box's and the dialogs' button, as Qt names it.
QString cancelButton()
{
    // Translated through whatever translators are installed when it is called, so with none
    // installed it returns the English text.
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

TEST(QtTranslationsTest, qtsOwnTextsFollowTheLanguageAndTheLayoutStaysLeftToRight)
{
    // The test depends on the catalogues installed on the machine, so it is skipped when they are
    // missing.
    if (!installed("de") || !installed("ar"))
        GTEST_SKIP() << "Qt's translations (qt6-translations-l10n) are not installed";
    struct Row {
        const char* locale;
        const char* cancel;
    };
    // Arabic has no expected text. It is there to show that a right-to-left language still leaves
    // the layout left to right.
    const Row rows[] = {{"de_DE", "Abbrechen"}, {"fr_FR", "Annuler"}, {"ar_EG", nullptr}};
    for (const Row& row : rows) {
        QTranslator* translator = installQtTranslations(QLocale(QString::fromLatin1(row.locale)));
        ASSERT_NE(translator, nullptr) << row.locale;
        if (row.cancel) {
            EXPECT_EQ(cancelButton(), QString::fromUtf8(row.cancel)) << row.locale;
        }
        EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight) << row.locale;
        // Each translator is removed and deleted before the next locale is tried, so translations
        // don't stack. Because of this, the check after the loop finds English again.
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    EXPECT_EQ(cancelButton(), QStringLiteral("Cancel"));
}

TEST(QtTranslationsTest, aLanguageWithoutTranslationsKeepsQtsEnglish)
{
    // The C locale has no catalogue, so nothing is installed and the function returns null.
    EXPECT_EQ(installQtTranslations(QLocale(QLocale::C)), nullptr);
    EXPECT_EQ(cancelButton(), QStringLiteral("Cancel"));
}

} // namespace
} // namespace glossmill
