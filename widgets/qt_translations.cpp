#include "widgets/qt_translations.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace glossmill {

QTranslator* installQtTranslations(const QLocale& locale)
{
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    // Qt turns the layout right to left for languages written that way, which
    // would mirror the designed window and its English texts.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    QCoreApplication::installTranslator(translator.get());
    return translator.release();
}

} // namespace glossmill
