#include <gtest/gtest.h>

#include <QCoreApplication>
// Each test program links only the Qt modules its folder uses.
#if __has_include(<QApplication>)
#include <QApplication>
#endif
#if __has_include(<QGuiApplication>)
#include <QGuiApplication>
#endif

#ifndef TESSOLARIO_TEST_APP
#define TESSOLARIO_TEST_APP QCoreApplication
#endif

int main(int argc, char** argv)
{
    // Headless everywhere: no test needs a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TESSOLARIO_TEST_APP application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
