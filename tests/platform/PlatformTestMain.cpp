// The main of the platform layer's tests: GoogleTest on a QCoreApplication,
// so the tests can run Qt event loops, timers and sockets.
#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
