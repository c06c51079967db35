// The program as `cmake --install` lays it out: the executable, the desktop entry
// that puts it in the menu (checked by desktop-file-validate) and the icons in the
// icon theme's folders; and the installed program runs from the command line.

#include "run_program.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using namespace Qt::Literals::StringLiterals;

using test_support::Ran;
using test_support::run;

class Installed : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_prefix.isValid());
        const Ran installed = run(
            QStringLiteral(TESSOLARIO_CMAKE),
            {u"--install"_s, QStringLiteral(TESSOLARIO_BUILD_DIR), u"--prefix"_s, m_prefix.path()}, {.seconds = 120});
        ASSERT_TRUE(installed.succeeded()) << installed.out.toStdString() << installed.err.toStdString();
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
    EXPECT_TRUE(validated.succeeded());
    EXPECT_EQ(validated.out + validated.err, QString()) << "no error, no warning";

    QSettings desktop(entry, QSettings::IniFormat);
    desktop.beginGroup(u"Desktop Entry"_s);
    EXPECT_EQ(desktop.value(u"Name"_s).toString(), u"Tessolario"_s);
    EXPECT_EQ(desktop.value(u"GenericName"_s).toString(), u"Biglietti da visita"_s);
    EXPECT_TRUE(desktop.value(u"Comment"_s).toString().startsWith(u"Stampa una pagina di biglietti"_s));
    EXPECT_TRUE(desktop.value(u"Categories"_s).toString().startsWith(u"Office"_s));

    // Exec and Icon name what was installed, as a menu finds them on the PATH and in the
    // theme; Exec hands the program the file opened with it.
    const QString exec = desktop.value(u"Exec"_s).toString();
    EXPECT_EQ(exec.section(u' ', 1), u"%f"_s);
    EXPECT_TRUE(QFileInfo(at(u"bin/"_s + exec.section(u' ', 0, 0))).isExecutable()) << exec.toStdString();
    EXPECT_EQ(desktop.value(u"MimeType"_s).toString(), u"application/x-tessolario"_s);  // QSettings drops the ";"
    // The icon at every size a desktop shows, its own and its data files' (the type's name, with
    // "-" for "/"), as the theme finds them: no size is another one scaled.
    const QString names[] = {u"apps/"_s + desktop.value(u"Icon"_s).toString(), u"mimetypes/application-x-tessolario"_s};
    for (const int side : {16, 24, 32, 48, 64, 256}) {
        for (const QString& name : names) {
            const QString file = at(u"share/icons/hicolor/%1x%1/"_s.arg(side) + name + u".png"_s);
            EXPECT_EQ(QImage(file).size(), QSize(side, side)) << file.toStdString();
        }
    }
}

// A desktop knows a .tsl file as the program's own type, and the program as the
// one that opens it, once the databases of the installed folder are made, as a
// package's installation makes them. Only the install prefix is looked in.
TEST_F(Installed, ATslFileIsTheProgramsOwnTypeAndOpensWithIt)
{
    for (const QString& tool : {u"update-mime-database"_s, u"update-desktop-database"_s, u"xdg-mime"_s, u"gio"_s})
        ASSERT_FALSE(QStandardPaths::findExecutable(tool).isEmpty())
            << tool.toStdString() << " is missing (shared-mime-info, desktop-file-utils, xdg-utils, libglib2.0-bin)";
    const QString share = at(u"share"_s);
    ASSERT_TRUE(QFileInfo::exists(at(u"share/mime/packages/tessolario.xml"_s)));
    ASSERT_TRUE(run(u"update-mime-database"_s, {share + u"/mime"_s}).succeeded());
    ASSERT_TRUE(run(u"update-desktop-database"_s, {share + u"/applications"_s}).succeeded());

    // As GNOME asks (through GLib), with nothing of the machine's own data folders.
    const test_support::How desktop{.environment = {u"PATH="_s + qEnvironmentVariable("PATH"),
                                                    u"HOME="_s + m_prefix.path(), u"XDG_DATA_HOME="_s + share,
                                                    u"XDG_DATA_DIRS="_s + share, u"XDG_CURRENT_DESKTOP=GNOME"_s,
                                                    u"GIO_USE_VFS=local"_s},
                                    .fromScratch = true};
    const QString saved = at(u"vecchio.tsl"_s);
    ASSERT_TRUE(test_support::writeBytes(saved, "Dott.\r\nMario\r\nRossi\r\n"));
    const Ran type = run(u"xdg-mime"_s, {u"query"_s, u"filetype"_s, saved}, desktop);
    EXPECT_EQ(type.out.trimmed(), u"application/x-tessolario"_s) << type.err.toStdString();
    const Ran opener = run(u"xdg-mime"_s, {u"query"_s, u"default"_s, u"application/x-tessolario"_s}, desktop);
    EXPECT_EQ(opener.out.trimmed(), u"tessolario.desktop"_s) << opener.err.toStdString();

    // The type is named in Italian too, and its icon is the program's document icon.
    QFile package(at(u"share/mime/packages/tessolario.xml"_s));
    ASSERT_TRUE(package.open(QIODevice::ReadOnly));
    const QByteArray xml = package.readAll();
    EXPECT_TRUE(xml.contains("<comment xml:lang=\"it\">Dati personali di Tessolario</comment>"));
    const Ran icon = run(u"gio"_s, {u"info"_s, u"--attributes=standard::icon"_s, saved}, desktop);
    EXPECT_TRUE(icon.out.contains(u"application-x-tessolario"_s)) << icon.out.toStdString();
}

TEST_F(Installed, InstalledProgramPrintsWithoutADisplay)
{
    const QString program = at(u"bin/tessolario"_s);
    const Ran version = test_support::runProgram({u"--version"_s}, {}, program);
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.startsWith(u"Tessolario 1.0.0\n"_s)) << version.out.toStdString();

    const QString pdf = at(u"biglietti.pdf"_s);
    const Ran printed =
        test_support::runProgram({u"--pdf"_s, pdf, test_support::fixture(u"mario_rossi.tsl"_s)}, {}, program);
    EXPECT_EQ(printed.status, 0) << printed.err.toStdString();
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
}

// Where the window's side is a module of its own, the program file carries it and
// nothing else is installed for it: the installed program, started by a link in
// another folder among files named like the module, loads it from itself, and its
// --print goes on to the spooler (none here).
TEST_F(Installed, TheWindowsSideComesFromTheProgramFileAlone)
{
    if (test_support::kWindowModule.isEmpty())
        GTEST_SKIP() << "the program is one file here";
    const QString name = QFileInfo(test_support::kWindowModule).fileName();
    // Nothing installed in a library folder, nothing named like the module.
    for (QDirIterator it(m_prefix.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString installed = QDir(m_prefix.path()).relativeFilePath(it.next());
        EXPECT_FALSE(installed.startsWith(u"lib"_s) || installed.endsWith(name)) << installed.toStdString();
    }

    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    ASSERT_TRUE(QDir(elsewhere.path()).mkpath(u"bin"_s) && QDir(elsewhere.path()).mkpath(u"lib/tessolario"_s));
    const QString link = elsewhere.filePath(u"bin/tessolario"_s);
    ASSERT_TRUE(QFile::link(at(u"bin/tessolario"_s), link));
    for (const QString& planted : {u"bin/"_s, u"lib/tessolario/"_s, QString()}) {
        QFile junk(elsewhere.filePath(planted + name));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly) && junk.write("not a library") > 0) << planted.toStdString();
    }
    const Ran printed = test_support::runProgram({u"--print"_s, test_support::fixture(u"mario_rossi.tsl"_s)},
                                                 {.folder = elsewhere.path()}, link);
    EXPECT_EQ(printed.status, 1);
    EXPECT_TRUE(printed.err.startsWith(u"Il sistema di stampa non risponde"_s)) << printed.err.toStdString();
}

}  // namespace
