// The program as `cmake --install` lays it out: the executable, the desktop entry
// that puts it in the menu (checked by desktop-file-validate) and the icon in the
// icon theme's folders; and the installed program runs from the command line.

#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using namespace Qt::Literals::StringLiterals;

struct Ran {
    int status = -1;
    QString output;
};

Ran run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"QT_QPA_PLATFORM"_s);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

class Installed : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_prefix.isValid());
        const Ran installed = run(QStringLiteral(TESSOLARIO_CMAKE),
                                  {u"--install"_s, QStringLiteral(TESSOLARIO_BUILD_DIR), u"--prefix"_s, m_prefix.path()});
        ASSERT_EQ(installed.status, 0) << installed.output.toStdString();
    }

    QString at(const QString& relative) const { return m_prefix.filePath(relative); }

    QTemporaryDir m_prefix;
};

TEST_F(Installed, DesktopEntryIsValidItalianAndNamesTheInstalledProgramAndIcon)
{
    const QString entry = at(u"share/applications/tessolario.desktop"_s);
    ASSERT_TRUE(QFileInfo::exists(entry));
    const QString validator = QStandardPaths::findExecutable(u"desktop-file-validate"_s);
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-validate (desktop-file-utils) is missing";
    const Ran validated = run(validator, {entry});
    EXPECT_EQ(validated.status, 0);
    EXPECT_TRUE(validated.output.isEmpty()) << "no error, no warning: " << validated.output.toStdString();

    QSettings desktop(entry, QSettings::IniFormat);
    desktop.beginGroup(u"Desktop Entry"_s);
    EXPECT_EQ(desktop.value(u"Name"_s).toString(), u"Tessolario"_s);
    EXPECT_EQ(desktop.value(u"GenericName"_s).toString(), u"Biglietti da visita"_s);
    EXPECT_TRUE(desktop.value(u"Comment"_s).toString().startsWith(u"Stampa una pagina di biglietti"_s));
    EXPECT_TRUE(desktop.value(u"Categories"_s).toString().startsWith(u"Office"_s));

    // Exec and Icon name what was installed, as a menu finds them on the PATH and in the theme.
    const QString exec = desktop.value(u"Exec"_s).toString();
    EXPECT_TRUE(QFileInfo(at(u"bin/"_s + exec)).isExecutable()) << exec.toStdString();
    const QImage icon(at(u"share/icons/hicolor/32x32/apps/"_s + desktop.value(u"Icon"_s).toString() + u".png"_s));
    EXPECT_EQ(icon.size(), QSize(32, 32));
}

TEST_F(Installed, InstalledProgramPrintsWithoutADisplay)
{
    const QString program = at(u"bin/tessolario"_s);
    const Ran version = run(program, {u"--version"_s});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.output.startsWith(u"Tessolario 1.0.0\n"_s)) << version.output.toStdString();

    const QString pdf = at(u"biglietti.pdf"_s);
    const Ran printed = run(program, {u"--pdf"_s, pdf, test_support::fixture(u"mario_rossi.tsl"_s)});
    EXPECT_EQ(printed.status, 0) << printed.output.toStdString();
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
}

}  // namespace
