#pragma once

#include "card_print.h"
#include "common_dialog.h"
#include "data_file.h"
#include "numbered_files.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;

namespace printing {
class QtPrinterSurface;
struct CardPage;
}  // namespace printing

namespace app {

class UserInterface;

// The labels lblDesc(0) to lblDesc(9) beside the fields; lblDesc(7), "Cell.", is
// the one of a size and an alignment of its own.
inline constexpr int kDescLabelCount = 10;
inline constexpr int kCellLabel = 7;

// Where the window's outer top-left goes to centre it on a screen of `screen`
// pixels, its outer size (frame and title bar included) being `outer`, at `dpi`
// dots an inch: half the screen less half the window, in twips, in single
// precision, as the design computes it; a screen smaller than the window gives
// negative positions.
QPoint centredOnScreen(QSize screen, QSize outer, int dpi);

// The title label's width in pixels for a window whose outer width (frame included)
// is `outerWidth` pixels at `dpi` dots an inch: the outer width less 210 twips,
// written by the design as 3.5 times the left of frmDati (60).
int titleWidth(int outerWidth, int dpi);

// The key filter of the postcode, landline and mobile fields: whether
// character `c` typed into txtCampo(`index`) goes in, `text` being the field's whole
// text before it. Every other field takes every character.
bool keyAccepted(int index, char32_t c, const QString& text);

// The window as the program starts it, once the application object exists: Qt's
// texts in Italian, the substitute faces, the start-up sequence, shown, and the data
// file `dataFile` (a full path) loaded when one was given; then the event loop until
// the program ends, whose status it returns. `watch`, when given, sees the window's
// events first.
int runProgramWindow(const QString& programFolder, const QString& dataFile = {}, QObject* watch = nullptr);

// The program's one window. Handlers read the controls into plain values, call
// data:: and printing::, and write the results back.
class MainWindow final : public QWidget {
    Q_OBJECT

public:
    // `programFolder` is where the program lives: the default data file is kept
    // there and it becomes the current folder at start-up.
    MainWindow(UserInterface& ui, QString programFolder, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start-up sequence; the program runs it once before the window is first shown.
    void form_load();

    const QString& FileDefault() const { return m_fileDefault; }
    const data::Linea& Linea() const { return m_linea; }

    // What the controls hold, and setting them (fields cut to their limits).
    data::PersonalData currentData() const;
    void showData(const data::PersonalData& values);

    // Handlers, in the window's own order.
    void cmdHelp_Click();
    void cmdEsci_Click();
    void cmdSalva_Click();
    void cmdStampa_Click();
    void txta4_Click();
    // Whether character `c` typed into txtCampo(`Index`) goes in.
    // `text` is the field's whole text before it (for a composed text, with what of it
    // went in already).
    bool txtCampo_KeyPress(int Index, char32_t c, const QString& text) const;
    void cmdCarica_Click();
    // A data file given to the program (a double click, "Apri con"), a full path:
    // loaded as Carica loads the file chosen in its dialog, with the same questions and
    // messages, after asking first when the default data file holds other data.
    void loadGivenFile(const QString& file);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void SalvaDatiSuFile();
#if defined(Q_OS_WIN)
    // The page into a PDF file asked for as Salva asks for its copy: Windows' own
    // print dialog makes none.
    void printIntoAskedPdf(const printing::CardPage& page);
#endif
    // Whether Carica may copy `chosen`: asks first when it plainly is not a data file.
    bool mayLoad(const QString& chosen);
    // The end of both commands once a name is chosen: the copy, the chosen file
    // read back, then the confirmation, or the failure said.
    void copyAndConfirm(const QString& source, const QString& target, const QString& chosen, const char* confirmation);
    // The data-file procedures over the controls; a failure comes back to the caller.
    data::Outcome MemorizzaDati();
    data::Outcome CaricaDatiDiDefault(const QString& FileDaCaricare);
    void reportFailure(const data::Outcome& outcome);  // message box "Tessolario"
    QString creditText() const;                        // three lines: by, release, copyright
    int twips(int value) const;                        // twips to pixels at the screen's logical resolution
    // While the spooler works on a page: the commands that cannot wait disabled,
    // the wait cursor.
    void showPrinting(bool printing);
    // `command`, pressed while a page is printed, runs once it is done.
    void afterPrinting(void (MainWindow::*command)());
    void endBusy();

    UserInterface& m_ui;
    QString m_programFolder;

    // Window-level state shared by the handlers.
    QString m_fileDefault;
    data::Linea m_linea;
    data::NumberedFiles m_files;
    CommonDialog m_cdbOpenSave;
    std::unique_ptr<QPrinter> m_printer;  // made at the first print, kept for the run
    // Lives as long: the fonts it has looked up stay cached for every page, printed or PDF.
    std::unique_ptr<printing::QtPrinterSurface> m_printerSurface;
#if defined(Q_OS_WIN)
    QString m_askedPdf;  // the PDF file printIntoAskedPdf made last
#endif
    bool m_busy = false;                                  // a command is running (the page loop lets events in)
    std::vector<void (MainWindow::*)()> m_afterPrinting;  // Esci and ? pressed meanwhile
    bool m_centredByFrame = false;                        // centred, title widened, once the frame's size was known

    printing::CardArt m_art;  // the logos it shows are the cards' own

    QLabel* lblTitolo = nullptr;
    QGroupBox* frmDati = nullptr;
    std::array<QLineEdit*, data::kFieldCount> txtCampo{};
    std::array<QLabel*, kDescLabelCount> lblDesc{};
    QPushButton* cmdCarica = nullptr;
    QPushButton* cmdSalva = nullptr;
    QPushButton* cmdHelp = nullptr;
    QGroupBox* frmPagina = nullptr;
    QLabel* lblFormato = nullptr;
    QLineEdit* txta4 = nullptr;
    QLabel* lblRighe = nullptr;
    QComboBox* cmbRighe = nullptr;
    QLabel* lblColonne = nullptr;
    QComboBox* cmbColonne = nullptr;
    QGroupBox* frmcomandi = nullptr;
    QGroupBox* frmlogo = nullptr;
    QLabel* imgCG = nullptr;
    QLabel* lblCopyright = nullptr;
    QLabel* imgCN = nullptr;
    QGroupBox* frmButton = nullptr;
    QPushButton* cmdStampa = nullptr;
    QPushButton* cmdEsci = nullptr;
};

}  // namespace app
