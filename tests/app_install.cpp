// The program as `cmake --install` lays it out: the executable, the desktop entry
// that puts it in the menu (checked by desktop-file-validate) and the icons in the
// icon theme's folders; and the installed program runs from the command line.

#include "run_program.h"
#include "test_support.h"

#include <gtest/gtest.h>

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
        const Ran installed = run(QStringLiteral(TESSOLARIO_CMAKE),
                                  {u"--install"_s, QStringLiteral(TESSOLARIO_BUILD_DIR), u"--prefix"_s, m_prefix.path()},
                                  {.seconds = 120});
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

    // Exec and Icon name what was installed, as a menu finds them on the PATH and in the theme.
    const QString exec = desktop.value(u"Exec"_s).toString();
    EXPECT_TRUE(QFileInfo(at(u"bin/"_s + exec)).isExecutable()) << exec.toStdString();
    // The icon at every size a desktop shows, its own and its data files' (the type's name, with
    // "-" for "/"), as the theme finds them: no size is another one scaled.
    const QString names[] = {u"apps/"_s + desktop.value(u"Icon"_s).toString(),
                             u"mimetypes/application-x-tessolario"_s};
    for (const int side : {16, 24, 32, 48, 64, 256}) {
        for (const QString& name : names) {
            const QString file = at(u"share/icons/hicolor/%1x%1/"_s.arg(side) + name + u".png"_s);
            EXPECT_EQ(QImage(file).size(), QSize(side, side)) << file.toStdString();
        }
    }
}

TEST_F(Installed, InstalledProgramPrintsWithoutADisplay)
{
    const QString program = at(u"bin/tessolario"_s);
    const Ran version = test_support::runProgram({u"--version"_s}, {}, program);
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.startsWith(u"Tessolario 1.0.0\n"_s)) << version.out.toStdString();

    const QString pdf = at(u"biglietti.pdf"_s);
    const Ran printed = test_support::runProgram({u"--pdf"_s, pdf, test_support::fixture(u"mario_rossi.tsl"_s)}, {}, program);
    EXPECT_EQ(printed.status, 0) << printed.err.toStdString();
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
}

}  // namespace
