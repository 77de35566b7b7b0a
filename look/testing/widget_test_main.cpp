// main for the tests of widgets: an application object before any widget
// exists, the font substitutes the programs install, and a configuration folder
// of the run's own, so that nothing Qt or the programs keep for the user (the
// file dialog's settings, for one) reaches the real user's.
#include "look/fonts.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const QTemporaryDir configuration;
    if (!configuration.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configuration.path()));
    QApplication app(argc, argv);
    glossmill::ui::installFontSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
