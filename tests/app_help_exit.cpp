/*
 * Checks what the Help and exit commands of the main window say and what they leave behind. The
 * fixture writes a known data file, starts the window on it and makes sure that nothing has been
 * shown yet. Each test then acts on the window and reads the messages and quit calls recorded by
 * the scripted interface, which also supplies the answers to questions. The exit tests edit a
 * field first, so that an unwanted save would show up as a change in the file's bytes.
 */
#include "main_window.h"
#include "sample_data.h"
#include "scripted_ui.h"
#include "test_support.h"
#include "window_test.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTest>

namespace {

const QByteArray kStored = test_support::fileOf(test_support::marioRossi());

class HelpExit : public WindowTest {
protected:
    // The data file has to be written before the window starts in its folder. The last check lets
    // the tests take shown[0] as the message of their own action, not one left from the start.
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(test_support::writeBytes(dataFile(), kStored));
        startIn(m_program.path());
        ASSERT_TRUE(m_ui.shown.empty());
    }
};

TEST_F(HelpExit, HelpShowsSixteenLinesJoinedByASingleCr)
{
    click(QStringLiteral("cmdHelp"));

    ASSERT_EQ(m_ui.shown.size(), 1u);
    EXPECT_EQ(m_ui.shown[0].title, QStringLiteral("Help di Tessolario"));
    EXPECT_FALSE(m_ui.shown[0].question);
    const QString text = m_ui.shown[0].text;
    // A closing CR would add an empty seventeenth piece to the split below.
    EXPECT_FALSE(text.endsWith(QLatin1Char('\r')));
    EXPECT_FALSE(text.contains(QLatin1Char('\n')));

    // The split keeps empty pieces, so the blank lines, the third and the fourteenth, count
    // towards the sixteen.
    const QStringList lines = text.split(QLatin1Char('\r'));
    const QString expected[] = {
        QStringLiteral("Benvenuto nel programma di stampa dei Tessolario."),
        QStringLiteral("Rel. 1.0.0 - © 2026 Tessolario"),
        QString(),
        QStringLiteral("BREVI ISTRUZIONI:"),
        QStringLiteral("Immettere i dati personali, salvarli per riaverli al prossimo riavvio del programma."),
        QStringLiteral("E' possibile salvare e caricare versioni con dati personali diversi (Carica e Salva)."),
        QStringLiteral("Indicare anche il numero delle righe e colonne che si desidera per ogni pagina in"),
        QStringLiteral("formato A4: da 1 a 12 biglietti per pagina (da 1 colonna/1 riga a 2 colonne/6 righe)."),
        QStringLiteral("Portando il cursore su ogni campo, appare una brevissima descrizione del dato."),
        QStringLiteral("Nessun campo è obbligatorio! Quelli non inseriti non vengono presi in considerazione"),
        QStringLiteral("e non sono lasciate righe bianche nella stampa."),
        QStringLiteral("E-mail e indirizzo http: sono stampati comunque in minuscolo."),
        QStringLiteral("Campi telef. fisso e cell.: ammesso carattere '+' solo a inizio campo con campo vuoto."),
        QString(),
    };
    // Fourteen fixed lines and two contact lines make sixteen. This must stop the test on a
    // mismatch, because the lines are read by index from here on.
    ASSERT_EQ(lines.size(), 16);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;

    // The two contact lines: an e-mail address, then a web site, both examples only.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\b[\\w.]+@example\\.(org|com)\\b")).match(lines[14]).hasMatch())
        << lines[14].toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\bwww\\.example\\.(org|com)\\b")).match(lines[15]).hasMatch())
        << lines[15].toStdString();
    const QRegularExpression anyDomain(QStringLiteral("[\\w-]+\\.(org|com|it|net|eu)\\b"));
    for (int i : {14, 15}) {
        for (auto match = anyDomain.globalMatch(lines[i]); match.hasNext();)
            EXPECT_TRUE(match.next().captured().startsWith(QLatin1String("example."))) << lines[i].toStdString();
    }
}

TEST_F(HelpExit, ExitWithYesClosesWithoutSaving)
{
    field(1)->setText(QStringLiteral("Luigi"));  // an edit never saved
    // The answer is queued before the click, since the question is asked and answered while the
    // click is being handled.
    m_ui.answers = {true};

    click(QStringLiteral("cmdEsci"));

    ASSERT_EQ(m_ui.shown.size(), 1u) << "the one question, nothing after it";
    EXPECT_TRUE(m_ui.shown[0].question);
    EXPECT_EQ(m_ui.shown[0].title, QStringLiteral("Tessolario"));
    EXPECT_EQ(m_ui.shown[0].text, QStringLiteral("Vuoi uscire dal programma?"));
    EXPECT_EQ(m_ui.quitCalls, 1);
    EXPECT_EQ(test_support::readBytes(dataFile()), kStored);
}

TEST_F(HelpExit, ExitWithNoChangesNothing)
{
    field(1)->setText(QStringLiteral("Luigi"));
    m_ui.answers = {false};

    // The handler is called directly, without going through the button.
    m_window->cmdEsci_Click();

    ASSERT_EQ(m_ui.shown.size(), 1u);
    EXPECT_TRUE(m_ui.shown[0].question);
    EXPECT_EQ(m_ui.quitCalls, 0);
    // Refusing to leave must keep the unsaved edit in the field, neither reloading the old name
    // nor writing the new one.
    EXPECT_EQ(field(1)->text(), QStringLiteral("Luigi"));
    EXPECT_EQ(test_support::readBytes(dataFile()), kStored);
}

TEST_F(HelpExit, CloseBoxEndsWithoutAsking)
{
    // The window is really shown first, otherwise finding it not visible after the close would
    // prove nothing.
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    field(1)->setText(QStringLiteral("Luigi"));

    // close() returns true only if the window accepted the close event, so a handler that refused
    // it would be caught here.
    EXPECT_TRUE(m_window->close());

    EXPECT_FALSE(m_window->isVisible());
    EXPECT_TRUE(m_ui.shown.empty());
    EXPECT_EQ(m_ui.quitCalls, 0) << "the event loop ends by itself once the window is gone";
    EXPECT_EQ(test_support::readBytes(dataFile()), kStored);
}

}  // namespace
