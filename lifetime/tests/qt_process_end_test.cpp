// The routes by which the desktop ends the program, driven in the test's own
// process: signals raised here, the application's quit and an exit() that goes
// around the exit path.
#include "lifetime/qt_process_end.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace glossmill {
namespace {

constexpr int kPatienceMs = 60000;

struct RoutedSignal {
    const char* name;
    int number;
};

void PrintTo(const RoutedSignal& routed, std::ostream* out)
{
    *out << routed.name;
}

// A byte left in the socket would run the exit path again at every turn.
void turnTheEventLoopAFewTimes()
{
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
}

class RoutedSignalTest : public ::testing::TestWithParam<RoutedSignal> {
protected:
    int signalNumber() const { return GetParam().number; }
    bool waitForExits(int count)
    {
        return QTest::qWaitFor([&] { return m_exits >= count; }, kPatienceMs);
    }

    int m_exits = 0;
};

TEST_P(RoutedSignalTest, aSignalBeforeTheExitPathIsConnectedWaitsAndRunsItOnce)
{
    QtProcessEnd end;
    // Without the route this ends the test program.
    std::raise(signalNumber());
    QCoreApplication::processEvents();

    end.connectExitPath([this] { ++m_exits; });

    EXPECT_TRUE(waitForExits(1));
    turnTheEventLoopAFewTimes();
    EXPECT_EQ(m_exits, 1);
}

TEST_P(RoutedSignalTest, everySignalAfterConnectingRunsTheExitPathOnce)
{
    QtProcessEnd end;
    end.connectExitPath([this] { ++m_exits; });

    std::raise(signalNumber());
    EXPECT_TRUE(waitForExits(1));
    turnTheEventLoopAFewTimes();
    EXPECT_EQ(m_exits, 1);

    std::raise(signalNumber());
    EXPECT_TRUE(waitForExits(2));
    turnTheEventLoopAFewTimes();
    EXPECT_EQ(m_exits, 2);
}

// A launcher can start the program with the signal blocked, and send it before
// the program has got going.
TEST_P(RoutedSignalTest, aSignalThatCameWhileBlockedArrivesOnceRouted)
{
    sigset_t routed;
    sigemptyset(&routed);
    sigaddset(&routed, signalNumber());
    pthread_sigmask(SIG_BLOCK, &routed, nullptr);
    std::raise(signalNumber());
    {
        QtProcessEnd end;
        end.connectExitPath([this] { ++m_exits; });

        EXPECT_TRUE(waitForExits(1));

        // Had it stayed blocked, it must not end the test program later.
        const timespec now {};
        sigtimedwait(&routed, nullptr, &now);
    }
    pthread_sigmask(SIG_UNBLOCK, &routed, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Signals, RoutedSignalTest,
    ::testing::Values(
        RoutedSignal {"Term", SIGTERM}, RoutedSignal {"Int", SIGINT}, RoutedSignal {"Hup", SIGHUP}),
    [](const ::testing::TestParamInfo<RoutedSignal>& row) { return std::string(row.param.name); });

// nohup, and a script's background job, start the program with these ignored.
TEST(ProgramEndTest, aHangupOrInterruptIgnoredByTheLauncherStaysIgnored)
{
    for (const int number : {SIGHUP, SIGINT}) {
        struct sigaction ignore { };
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        struct sigaction previous { };
        sigaction(number, &ignore, &previous);
        {
            QtProcessEnd end;
            int exits = 0;
            end.connectExitPath([&exits] { ++exits; });
            std::raise(number);
            turnTheEventLoopAFewTimes();
            EXPECT_EQ(exits, 0) << number;
            struct sigaction now { };
            sigaction(number, nullptr, &now);
            EXPECT_EQ(now.sa_handler, SIG_IGN) << number;
        }
        sigaction(number, &previous, nullptr);
    }
}

TEST(ProgramEndTest, theApplicationsQuitRunsTheExitPath)
{
    QtProcessEnd end;
    int exits = 0;
    end.connectExitPath([&exits] { ++exits; });

    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();

    EXPECT_EQ(exits, 1);
}

// Qt ends the process with exit() when the display connection breaks.
TEST(ProgramEndDeathTest, anExitThatWentAroundTheExitPathRunsItAndKeepsItsStatus)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QtProcessEnd end;
            end.connectExitPath([&end] {
                std::fputs("exit path ran\n", stderr);
                end.endProcess();
                std::fputs("end left to exit\n", stderr);
            });
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "exit path ran\nend left to exit\n$");
}

TEST(ProgramEndDeathTest, theEndWritesOutWhatIsBufferedAndEndsWithStatusZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QtProcessEnd end;
            static char buffer[256];
            std::setvbuf(stderr, buffer, _IOFBF, sizeof buffer);
            std::fputs("buffered", stderr);
            end.endProcess();
            std::fputs(" and after the end", stderr);
        },
        ::testing::ExitedWithCode(0), "buffered$");
}

} // namespace
} // namespace glossmill
