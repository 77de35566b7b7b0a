// The window fixture itself: a control that a test asks for and the window does
// not have fails that test alone, and the run goes on.
#include "mainwindow/testing/test_edition.h"
#include "mainwindow/testing/window_fixture.h"

#include <QLineEdit>

namespace glossmill::testing {
namespace {

using WindowFixtureTest = WindowFixture;

TEST_F(WindowFixtureTest, aControlTheWindowDoesNotHaveFailsOnlyTheTestThatAsksForIt)
{
    open(testEdition());
    EXPECT_THROW(child<QWidget>("noSuchControl"), MissingControl);
    EXPECT_THROW(child<QLineEdit>("cmdSave"), MissingControl) << "a control of another kind";
    EXPECT_EQ(&child<QWidget>("cmdSave"), window().findChild<QWidget*>(QStringLiteral("cmdSave")));
}

} // namespace
} // namespace glossmill::testing
