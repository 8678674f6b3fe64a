// The test program of the server layer: GoogleTest on a QCoreApplication,
// so that sockets, timers and child processes have an event loop to run in.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
