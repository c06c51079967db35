// The program writes nothing but its data file and the files its user chooses: the
// file dialogs of Salva and Carica, Qt's own, leave no settings of the toolkit's
// behind in the user's home. The built program runs on an X server of the test's
// own with a home of its own, and is driven with real key presses.

#include "private_desktop.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

namespace {

using namespace Qt::Literals::StringLiterals;

const QString kProgram = QStringLiteral(TESSOLARIO_PROGRAM);

class DialogSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!m_desktop.start())
            GTEST_SKIP() << "no desktop of the test's own here: " << m_desktop.unavailable().toStdString();
        ASSERT_TRUE(m_home.isValid() && m_folder.isValid());
    }

    void TearDown() override
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.kill();
            m_program.waitForFinished(5000);
        }
    }

    static bool waitFor(const std::function<bool()>& done, int timeoutMs = 10000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(20);
        }
        return true;
    }

    // The windows on the screen, the program's main window first.
    QStringList windows()
    {
        QString found;
        m_desktop.xdotool({u"search"_s, u"--onlyvisible"_s, u"--name"_s, u"."_s}, &found);
        return found.split(u'\n', Qt::SkipEmptyParts);
    }

    // Waits for a window other than `known` and gives it the keyboard, as a window
    // manager would give it to a dialog the program opens.
    QString focusNewWindow(const QStringList& known)
    {
        QString window;
        waitFor([&] {
            for (const QString& shown : windows()) {
                if (!known.contains(shown))
                    window = shown;
            }
            return !window.isEmpty();
        });
        if (!window.isEmpty()) {
            EXPECT_TRUE(m_desktop.xdotool({u"windowfocus"_s, u"--sync"_s, window}));
        }
        return window;
    }

    // The main window with the keyboard, then `keys` pressed.
    bool press(const QString& keys)
    {
        return m_desktop.xdotool({u"windowfocus"_s, u"--sync"_s, m_main}) && m_desktop.xdotool({u"key"_s, keys});
    }

    // Every file and folder under `folder`, by its path there.
    static QStringList everythingUnder(const QString& folder)
    {
        QStringList found;
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QDir(folder).relativeFilePath(it.next());
        found.sort();
        return found;
    }

    PrivateDesktop m_desktop;
    QTemporaryDir m_home;
    QTemporaryDir m_folder;  // the program's own folder, with its data file
    QProcess m_program;
    QString m_main;
};

TEST_F(DialogSettings, SalvaAndCaricaLeaveNothingInTheHomeButTheChosenFile)
{
    const QString program = m_folder.filePath(QFileInfo(kProgram).fileName());
    ASSERT_TRUE(QFile::copy(kProgram, program));
    const QByteArray data = test_support::readBytes(test_support::fixture(u"mario_rossi.tsl"_s));
    ASSERT_TRUE(test_support::writeBytes(m_folder.filePath(u"Tessola.ini"_s), data));
    // A user's home as a desktop gives it: the configuration and data folders in it.
    QProcessEnvironment environment = m_desktop.environment();
    environment.insert(u"HOME"_s, m_home.path());
    for (const char* inHome : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.remove(QString::fromLatin1(inHome));
    m_program.setProcessEnvironment(environment);
    m_program.setProcessChannelMode(QProcess::ForwardedChannels);
    m_program.setWorkingDirectory(m_folder.path());
    m_program.start(program, {});
    ASSERT_TRUE(m_program.waitForStarted(5000)) << m_program.errorString().toStdString();
    ASSERT_TRUE(waitFor([&] { return windows().size() == 1; })) << "the window never showed";
    m_main = windows().constFirst();

    const QString copy = m_home.filePath(u"copia.tsl"_s);
    // Salva: the save dialog, a name typed, Return; then the confirmation, Return.
    ASSERT_TRUE(press(u"alt+l"_s));
    const QString saveDialog = focusNewWindow({m_main});
    ASSERT_FALSE(saveDialog.isEmpty()) << "no save dialog";
    ASSERT_TRUE(m_desktop.xdotool({u"type"_s, u"--delay"_s, u"5"_s, copy}));
    ASSERT_TRUE(m_desktop.xdotool({u"key"_s, u"Return"_s}));
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(copy); })) << "nothing saved";
    ASSERT_FALSE(focusNewWindow({m_main, saveDialog}).isEmpty()) << "no confirmation";
    ASSERT_TRUE(m_desktop.xdotool({u"key"_s, u"Return"_s}));
    ASSERT_TRUE(waitFor([&] { return windows() == QStringList{m_main}; }));

    // Carica of the same file: the open dialog, the name, Return; the confirmation.
    ASSERT_TRUE(press(u"alt+c"_s));
    const QString openDialog = focusNewWindow({m_main});
    ASSERT_FALSE(openDialog.isEmpty()) << "no open dialog";
    ASSERT_TRUE(m_desktop.xdotool({u"type"_s, u"--delay"_s, u"5"_s, copy}));
    ASSERT_TRUE(m_desktop.xdotool({u"key"_s, u"Return"_s}));
    ASSERT_FALSE(focusNewWindow({m_main, openDialog}).isEmpty()) << "no confirmation";
    ASSERT_TRUE(m_desktop.xdotool({u"key"_s, u"Return"_s}));
    ASSERT_TRUE(waitFor([&] { return windows() == QStringList{m_main}; }));

    // Esci, and Yes.
    ASSERT_TRUE(press(u"alt+e"_s));
    ASSERT_FALSE(focusNewWindow({m_main}).isEmpty()) << "no question";
    ASSERT_TRUE(m_desktop.xdotool({u"key"_s, u"Return"_s}));
    ASSERT_TRUE(m_program.waitForFinished(10000)) << "the program did not end";
    EXPECT_EQ(m_program.exitCode(), 0);

    EXPECT_EQ(everythingUnder(m_home.path()).join(u", "_s).toStdString(), "copia.tsl");
    EXPECT_EQ(test_support::readBytes(copy), data);
    EXPECT_EQ(everythingUnder(m_folder.path()).join(u", "_s), u"Tessola.ini, "_s + QFileInfo(kProgram).fileName());
}

}  // namespace
