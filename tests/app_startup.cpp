#include "card_print.h"
#include "main_window.h"
#include "qt_setup.h"
#include "sample_data.h"
#include "scripted_ui.h"
#include "test_support.h"
#include "window_faces.h"
#include "window_test.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmapCache>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <QWindow>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace {

constexpr char kCredit[] = "by Tessolario Lab\rRel. 1.0.0\r© 2026 Tessolario";

class StartUp : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        job::installFontSubstitutes();
    }

    // Starts on `folder` (nothing: the program folder); what the start showed stays.
    app::MainWindow& start(const QString& folder = {}) { return startIn(folder.isEmpty() ? m_program.path() : folder); }
};

TEST_F(StartUp, FirstStartGreetsOnceAndLeavesTheWindowEmpty)
{
    app::MainWindow& w = start();

    ASSERT_EQ(m_ui.shown.size(), 1u);
    EXPECT_EQ(m_ui.shown[0].title, QStringLiteral("Tessolario"));
    EXPECT_FALSE(m_ui.shown[0].question);
    EXPECT_EQ(m_ui.shown[0].text, QStringLiteral("Grazie per aver scelto questo programma!!!\r\r") +
                                      QString::fromUtf8(kCredit) + QStringLiteral("\rVersione freeware!"));
    EXPECT_EQ(m_ui.shown[0].text.split(QLatin1Char('\r')).size(), 6);

    for (int i = 0; i < data::kFieldCount; ++i)
        EXPECT_TRUE(field(i)->text().isEmpty()) << i;
    EXPECT_EQ(child<QComboBox>("cmbRighe")->currentText(), QStringLiteral("6"));
    EXPECT_EQ(child<QComboBox>("cmbColonne")->currentText(), QStringLiteral("2"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Tessolario"));
    EXPECT_FALSE(QFileInfo::exists(dataFile())) << "the welcome writes nothing";
}

TEST_F(StartUp, SetsTitleCreditDefaultFileAndCurrentFolder)
{
    app::MainWindow& w = start();

    EXPECT_EQ(child<QLabel>("lblTitolo")->text(), QStringLiteral("Tessolario"));
    EXPECT_EQ(child<QLabel>("lblCopyright")->text(), QString::fromUtf8(kCredit).replace('\r', '\n'));
    EXPECT_EQ(QFileInfo(w.FileDefault()), QFileInfo(dataFile()));
    EXPECT_EQ(w.FileDefault(),
              QDir::toNativeSeparators(m_program.path()) + QDir::separator() + QStringLiteral("Tessola.ini"));
    EXPECT_EQ(QFileInfo(QDir::currentPath()), QFileInfo(m_program.path()));

    EXPECT_EQ(child<QLabel>("lblTitolo")->x(), child<QGroupBox>("frmDati")->x());
}

TEST(TitleWidth, TheOuterWidthLess210Twips)
{
    struct Case {
        int outerWidth, dpi, width;
    };
    const Case cases[] = {
        {461, 96, 447},   // no frame: the client area's 6915 twips, less 210
        {463, 96, 449},   // a frame of 1 pixel at each side
        {477, 96, 463},   // a thick frame of 8 pixels
        {577, 120, 560},  // 125 %: 12 twips a pixel
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::titleWidth(c.outerWidth, c.dpi), c.width) << c.outerWidth << " at " << c.dpi;
}

TEST_F(StartUp, TheTitleSpansTheOuterWidthLess210TwipsOnceTheFrameIsKnown)
{
    app::MainWindow& w = start();
    auto* title = child<QLabel>("lblTitolo");
    const double twipsPerPixel = 1440.0 / w.logicalDpiX();
    const auto expected = [&] {
        return qRound((qRound(w.frameGeometry().width() * twipsPerPixel) - 210) / twipsPerPixel);
    };
    // Before it is first shown the window has no frame: its outer width is the
    // client area's 6915 twips, and the title spans 6705 (447 pixels at 96 dots an inch).
    ASSERT_EQ(w.frameGeometry().width(), w.width());
    const int withoutFrame = qRound(6705 / twipsPerPixel);
    EXPECT_EQ(title->width(), withoutFrame);

    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.frameGeometry().width() != w.width(); })) << "no frame here";
    EXPECT_TRUE(QTest::qWaitFor([&] { return title->width() == expected(); }))
        << title->width() << " for an outer width of " << w.frameGeometry().width();
    EXPECT_GT(title->width(), withoutFrame);
    EXPECT_EQ(title->x(), child<QGroupBox>("frmDati")->x());
}

TEST(Centring, HalfTheScreenLessHalfTheWindowByItsOuterSize)
{
    struct Case {
        QSize screen, outer;
        int dpi;
        QPoint topLeft;
    };
    const Case cases[] = {
        {{1024, 768}, {463, 322}, 96, {281, 223}},    // a frame of 1 pixel and a title bar of 20
        {{1024, 768}, {461, 301}, 96, {282, 234}},    // no frame at all: the client area
        {{1920, 1080}, {577, 376}, 120, {672, 352}},  // 125 %: 12 twips a pixel
        {{640, 480}, {700, 500}, 96, {-30, -10}},     // a screen smaller than the window
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::centredOnScreen(c.screen, c.outer, c.dpi), c.topLeft)
            << c.screen.width() << "x" << c.screen.height() << " " << c.outer.width() << "x" << c.outer.height();
}

TEST_F(StartUp, OnceShownTheWindowIsCentredByItsFrame)
{
    // This platform gives a shown window a frame of 2 pixels, unknown before.
    app::MainWindow& w = start();
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_NE(w.frameGeometry().size(), w.size()) << "no frame here to centre by";
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return w.frameGeometry().topLeft() == app::centredOnScreen(screen, w.frameGeometry().size(), w.logicalDpiX());
    })) << w.frameGeometry().x()
        << "," << w.frameGeometry().y();

    // Once: where the user puts the window, it stays, once the window has been told
    // of the move (its platform window reports it back) and has answered it.
    QSignalSpy moved(w.windowHandle(), &QWindow::yChanged);
    w.move(10, 20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !moved.isEmpty(); })) << "the window was never told of its move";
    QCoreApplication::processEvents();
    EXPECT_EQ(w.frameGeometry().topLeft(), QPoint(10, 20));
}

TEST_F(StartUp, FolderEndingInASeparatorGetsNoSecondOne)
{
    app::MainWindow& w = start(m_program.path() + QLatin1Char('/'));
    EXPECT_EQ(w.FileDefault(),
              QDir::toNativeSeparators(m_program.path()) + QDir::separator() + QStringLiteral("Tessola.ini"));
}

TEST_F(StartUp, ExistingDataFileFillsTheWindowSilently)
{
    const data::PersonalData stored = test_support::annaBianchi();
    ASSERT_TRUE(test_support::writeBytes(dataFile(), test_support::fileOf(stored)));
    start();

    EXPECT_TRUE(m_ui.shown.empty());
    for (int i = 0; i < data::kFieldCount; ++i)
        EXPECT_EQ(field(i)->text(), stored.campi[std::size_t(i)]) << "txtCampo(" << i << ")";
    EXPECT_EQ(child<QComboBox>("cmbRighe")->currentText(), stored.righe);
    EXPECT_EQ(child<QComboBox>("cmbColonne")->currentText(), stored.colonne);
}

#if defined(Q_OS_UNIX)
TEST_F(StartUp, ClearsWhatASaveEndedHalfWayLeftAndNothingElse)
{
    // A pid past the system's largest belongs to no process; pid 1 always runs.
    QFile maxPid(QStringLiteral("/proc/sys/kernel/pid_max"));
    const qint64 gone = maxPid.open(QIODevice::ReadOnly) ? maxPid.readAll().trimmed().toLongLong() + 1 : 99999999;
    const QString ended = QStringLiteral(".tessolario-%1-a1B2c3.tmp").arg(gone);
    const QStringList kept = {
        QStringLiteral(".tessolario-1-a1B2c3.tmp"),                 // a save under way elsewhere
        QStringLiteral(".tessolario-%1-a1B2c3.tmp.bak").arg(gone),  // not a name of the program's
        QStringLiteral(".tessolario-%1-a1B.tmp").arg(gone),
        QStringLiteral("Tessola.ini.a1B2c3"),
        QStringLiteral("appunti.tmp"),
    };
    for (const QString& name : kept + QStringList{ended})
        ASSERT_TRUE(test_support::writeBytes(m_program.filePath(name), "Anna\r\n"));
    const QString link = QStringLiteral(".tessolario-%1-l1nk00.tmp").arg(gone);
    ASSERT_TRUE(QFile::link(m_program.filePath(QStringLiteral("appunti.tmp")), m_program.filePath(link)));
    QStringList others;
    if (::geteuid() == 0) {
        // Another user's file of the same name is theirs to remove.
        const QString theirs = QStringLiteral(".tessolario-%1-th31r5.tmp").arg(gone);
        ASSERT_TRUE(test_support::writeBytes(m_program.filePath(theirs), "Anna\r\n"));
        ASSERT_EQ(::chown(QFile::encodeName(m_program.filePath(theirs)).constData(), 65534, 65534), 0);
        others << theirs;
    }

    start();

    EXPECT_FALSE(QFileInfo::exists(m_program.filePath(ended)));
    for (const QString& name : kept + others + QStringList{link})
        EXPECT_TRUE(QFileInfo(m_program.filePath(name)).exists() || QFileInfo(m_program.filePath(name)).isSymLink())
            << name.toStdString();
}
#endif

TEST_F(StartUp, UnreadableDataFileIsReportedAndTheProgramGoesOn)
{
    ASSERT_TRUE(QDir(m_program.path()).mkdir(QStringLiteral("Tessola.ini")));  // exists, but cannot be read as a file
    start();

    ASSERT_EQ(m_ui.shown.size(), 1u);
    EXPECT_EQ(m_ui.shown[0].title, QStringLiteral("Tessolario"));
    EXPECT_TRUE(m_ui.shown[0].text.contains(QDir::toNativeSeparators(dataFile()))) << m_ui.shown[0].text.toStdString();
    EXPECT_TRUE(field(0)->text().isEmpty());
    EXPECT_EQ(child<QComboBox>("cmbRighe")->currentText(), QStringLiteral("6"));
    EXPECT_EQ(child<QComboBox>("cmbColonne")->currentText(), QStringLiteral("2"));
}

TEST_F(StartUp, LengthLimitsHoldForTypingAndForTextSetByTheProgram)
{
    app::MainWindow& w = start();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    // The limits of the window's design, written out here rather than taken from the
    // program: title, first names, surname, role, address, postcode, city, landline,
    // mobile, e-mail, web site.
    const int limits[data::kFieldCount] = {20, 25, 25, 35, 35, 5, 28, 18, 18, 50, 60};
    for (int i = 0; i < data::kFieldCount; ++i) {
        SCOPED_TRACE(i);
        auto* box = field(i);
        // Digits, which the postcode and telephone fields take too.
        const QString typed(limits[i] + 3, QLatin1Char('0' + i % 10));
        QTest::keyClicks(box, typed);
        EXPECT_EQ(box->text(), typed.left(limits[i])) << "typing stops at the limit";
    }

    data::PersonalData values;
    for (int i = 0; i < data::kFieldCount; ++i)
        values.campi[i] = QString(100, QLatin1Char('a' + i));
    values.righe = QString(40000, QLatin1Char('6'));
    w.showData(values);
    for (int i = 0; i < data::kFieldCount; ++i)
        EXPECT_EQ(field(i)->text(), values.campi[i].left(limits[i])) << i;
    EXPECT_EQ(child<QComboBox>("cmbRighe")->currentText(), values.righe.left(32767))
        << "the combo boxes hold what a data file keeps of their lines";
}

TEST_F(StartUp, TabWalksTheFieldsThenThePageBoxButtonsAndLogos)
{
    app::MainWindow& w = start();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::setActiveWindow(&w);

    QStringList expected;
    for (int i = 0; i < data::kFieldCount; ++i)
        expected << QStringLiteral("txtCampo_%1").arg(i);
    expected << QStringLiteral("txta4") << QStringLiteral("cmbRighe") << QStringLiteral("cmbColonne")
             << QStringLiteral("cmdCarica") << QStringLiteral("cmdSalva") << QStringLiteral("cmdHelp")
             << QStringLiteral("cmdStampa") << QStringLiteral("cmdEsci") << QStringLiteral("imgCN")
             << QStringLiteral("imgCG") << QStringLiteral("txtCampo_0");

    QStringList visited;
    for (int step = 0; step < expected.size(); ++step) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // An editable combo box keeps the focus in its line edit.
        if (focus->objectName().isEmpty() && focus->parentWidget())
            focus = focus->parentWidget();
        visited << focus->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(visited, expected);
}

TEST_F(StartUp, CaptionsFitTheirControlsWithTheSubstituteFaces)
{
    app::MainWindow& w = start();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    EXPECT_EQ(QFontInfo(child<QLabel>("lblDesc_0")->font()).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(QFontInfo(child<QLabel>("lblCopyright")->font()).family(), QStringLiteral("Liberation Serif"));

    // Ink must stay inside each label: every line's advance within the width, the
    // lines' height within the height (a single line by its glyphs, since the
    // empty top of the line box may overhang a short label harmlessly).
    for (QLabel* label : w.findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue;
        const QFontMetrics fm = label->fontMetrics();
        const QStringList lines = label->text().split(QLatin1Char('\n'));
        const QRect room = label->contentsRect();
        for (const QString& line : lines)
            EXPECT_LE(fm.horizontalAdvance(line), room.width())
                << label->objectName().toStdString() << ": " << line.toStdString();
        const int height = lines.size() == 1 ? fm.tightBoundingRect(lines[0]).height()
                                             : fm.lineSpacing() * int(lines.size() - 1) + fm.height();
        EXPECT_LE(height, room.height()) << label->objectName().toStdString();
    }
    for (QPushButton* button : w.findChildren<QPushButton*>()) {
        const int needed = button->fontMetrics().horizontalAdvance(QString(button->text()).remove('&'));
        EXPECT_LE(needed + 4, button->width()) << button->objectName().toStdString();
    }
    for (QGroupBox* box : w.findChildren<QGroupBox*>())
        EXPECT_LE(box->fontMetrics().horizontalAdvance(box->title()) + 16, box->width())
            << box->objectName().toStdString();
}

// Where the system has a face of the window, the window asks for it; where it lacks
// it, for the first substitute the system has, and knows it substituted (its letters
// go a little closer then).
TEST(WindowFaces, TheFaceWhereTheSystemHasItElseTheFirstSubstituteItHas)
{
    QFont::insertSubstitutions(QStringLiteral("Faccia Prova"), {QStringLiteral("Seconda"), QStringLiteral("Terza")});
    struct Case {
        QStringList families;
        QString family;
        bool substituted;
    };
    const Case cases[] = {
        {{QStringLiteral("DejaVu Sans"), QStringLiteral("faccia prova"), QStringLiteral("Seconda")},
         QStringLiteral("faccia prova"),
         false},
        {{QStringLiteral("Terza"), QStringLiteral("Seconda")}, QStringLiteral("Seconda"), true},
        {{QStringLiteral("DejaVu Sans"), QStringLiteral("Terza [Fonderia]")}, QStringLiteral("Terza"), true},
        // A family whose name only begins like a substitute is another family.
        {{QStringLiteral("Seconda Stretta"), QStringLiteral("Faccia Prova Nuova")},
         QStringLiteral("Faccia Prova"),
         true},
        {{}, QStringLiteral("Faccia Prova"), true},
    };
    for (const Case& c : cases) {
        const app::SystemFace face = app::faceOnThisSystem(QStringLiteral("Faccia Prova"), c.families);
        EXPECT_EQ(face.family, c.family) << c.families.join(u',').toStdString();
        EXPECT_EQ(face.substituted, c.substituted) << c.families.join(u',').toStdString();
    }
}

#if defined(Q_OS_LINUX)
// The frames' picture is read by the window before their first paint, as the PNG it
// is: no image plugin beyond the icons' is loaded for it, and the frames look as
// when the style reads the picture itself.
TEST_F(StartUp, FramesAreDrawnAsTheStyleDrawsThemWithoutLoadingImagePlugins)
{
    if (QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
        GTEST_SKIP() << "no picture of the frames' own in the style " << QApplication::style()->name().toStdString();
    auto loaded = [] {
        QFile maps(QStringLiteral("/proc/self/maps"));
        const QByteArray mapped = maps.open(QIODevice::ReadOnly) ? maps.readAll() : QByteArray();
        QStringList plugins;
        for (const char* plugin : {"libqgif", "libqjpeg", "libjpeg"}) {
            if (mapped.contains(plugin))
                plugins << QString::fromLatin1(plugin);
        }
        return plugins;
    };
    if (!loaded().isEmpty())
        GTEST_SKIP() << "an earlier test of this process loaded " << loaded().join(u' ').toStdString();

    start();
    showActive();
    const QImage drawn = child<QGroupBox>("frmDati")->grab().toImage();
    const QStringList plugins = loaded();
    EXPECT_TRUE(plugins.isEmpty()) << "loaded for the frames: " << plugins.join(u' ').toStdString();

    QPixmapCache::clear();  // the style reads the picture itself now
    EXPECT_EQ(child<QGroupBox>("frmDati")->grab().toImage(), drawn);
}
#endif

TEST(QtTexts, SpeakItalian)
{
    QTranslator translator;
    ASSERT_TRUE(job::installQtItalian(translator)) << "Qt's Italian translation (qt6-translations-l10n) is missing";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Sì"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&No"), QStringLiteral("&No"));
    QCoreApplication::removeTranslator(&translator);
}

// The credit's typeface is on no system. Each would otherwise pick a face of its
// own (Linux a DejaVu face, Windows Arial), and the page would differ between them.
TEST(FontSubstitutes, TheCreditIsDrawnInArialOrItsMetricTwinOnEverySystem)
{
    job::installFontSubstitutes();
    const QString face = QFontInfo(QFont(QString::fromUtf8(printing::kCreditTypeface))).family();
    EXPECT_TRUE(face == QStringLiteral("Arial") || face == QStringLiteral("Liberation Sans")) << face.toStdString();
}

}  // namespace
