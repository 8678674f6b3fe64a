// Test main of the platform and server tests: a QCoreApplication (no
// widgets, no display), so that sockets, timers and child processes have an
// event loop to run in, then every GoogleTest test of this executable.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
