/*
 * Runs the window tests under a QApplication with the program's font substitutions installed.
 */
#include "settings/ui_metrics.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    glossmill::ui::installFontSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
