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
    // Headless everywhere: no test needs a display. On Windows the offscreen
    // platform knows only fonts in a folder of Qt's own; minimal, which opens no
    // window either, has the system's, as the program has.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
#if defined(Q_OS_WIN)
        qputenv("QT_QPA_PLATFORM", "minimal:enable_fonts");
#else
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    TESSOLARIO_TEST_APP application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
