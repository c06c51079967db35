#include "main_window.h"

#include "access_keys.h"
#include "accessible_controls.h"
#include "accessible_names.h"
#include "card_art.h"
#include "card_print.h"
#include "default_file.h"
#include "file_replace.h"
#include "focus_frame.h"
#include "frame_picture.h"
#include "line_field.h"
#include "program_info.h"
#include "qt_printer_surface.h"  // complete where the window is made and destroyed
#include "qt_setup.h"
#include "user_interface.h"
#include "window_faces.h"
#include "window_texts.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTranslator>

namespace app {

namespace {

const QColor kTeal(0, 128, 128);
const QColor kWhite(255, 255, 255);
const QColor kYellow(255, 255, 0);

struct Rect {
    int left, top, width, height;  // twips
};

// Field geometry and alignment of txtCampo(0) to txtCampo(10), with the label of each row.
struct FieldRow {
    Rect rect;
    Qt::Alignment alignment;
};
constexpr FieldRow kFieldRows[data::kFieldCount] = {
    {{850, 235, 1000, 300}, Qt::AlignLeft},    {{850, 655, 3285, 300}, Qt::AlignLeft},
    {{850, 1075, 3285, 300}, Qt::AlignLeft},   {{850, 1495, 3285, 300}, Qt::AlignLeft},
    {{840, 1920, 3285, 300}, Qt::AlignLeft},   {{850, 2335, 765, 300}, Qt::AlignHCenter},
    {{1700, 2360, 2445, 300}, Qt::AlignLeft},  {{850, 2755, 1365, 300}, Qt::AlignRight},
    {{2660, 2775, 1485, 300}, Qt::AlignRight}, {{850, 3175, 3285, 300}, Qt::AlignLeft},
    {{850, 3600, 3285, 300}, Qt::AlignLeft},
};

// lblDesc(0) to lblDesc(9): all 750 x 220 and right-aligned, but for "Cell.".
constexpr Rect kLabelRects[kDescLabelCount] = {
    {70, 320, 750, 220},  {70, 743, 750, 220},  {70, 1161, 750, 220},   {70, 2002, 750, 220}, {70, 2420, 750, 220},
    {70, 1579, 750, 220}, {70, 2838, 750, 220}, {2300, 2849, 315, 180}, {70, 3256, 750, 220}, {70, 3680, 750, 220},
};

// The window's two faces as this system has them, decided once, from the list of
// the system's families: the first face the window asks for would read it anyway,
// and no face is loaded for the question.
const SystemFace& windowFace(bool serif)
{
    static const std::array<SystemFace, 2> faces = [] {
        const QStringList families = QFontDatabase::families();
        return std::array<SystemFace, 2>{faceOnThisSystem(QStringLiteral("MS Sans Serif"), families),
                                         faceOnThisSystem(QStringLiteral("MS Serif"), families)};
    }();
    return faces[serif ? 1 : 0];
}

QFont sansSerif(double points, bool bold = false)
{
    const SystemFace& face = windowFace(false);
    QFont font(face.family);
    font.setPointSizeF(points);
    // The classic face's bitmaps run a little narrower than the substitute's outlines;
    // a quarter pixel less between letters keeps "Cognome:" and "Cell." inside
    // their labels at the same height of type.
    if (face.substituted)
        font.setLetterSpacing(QFont::AbsoluteSpacing, -0.25);
    font.setBold(bold);
    return font;
}

void paintBackground(QWidget* widget, const QColor& background)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, background);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

}  // namespace

QPoint centredOnScreen(QSize screen, QSize outer, int dpi)
{
    const float twipsPerPixel = 1440.0f / float(dpi);
    const float top = float(screen.height()) * twipsPerPixel / 2 - float(outer.height()) * twipsPerPixel / 2;
    const float left = float(screen.width()) * twipsPerPixel / 2 - float(outer.width()) * twipsPerPixel / 2;
    return {qRound(left / twipsPerPixel), qRound(top / twipsPerPixel)};
}

int titleWidth(int outerWidth, int dpi)
{
    const float twipsPerPixel = 1440.0f / float(dpi);
    const int outerWidthTwips = qRound(float(outerWidth) * twipsPerPixel);
    return qRound((outerWidthTwips - 210) * dpi / 1440.0);
}

MainWindow::MainWindow(UserInterface& ui, QString programFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_ui(ui), m_programFolder(std::move(programFolder)), m_cdbOpenSave(ui), m_art(job::cardArt())
{
    installAccessibleControls();  // before the first control: a screen reader asks from the start
    setObjectName(QStringLiteral("frmTessolario"));
    setFont(sansSerif(8.25));
    setWindowIcon(QIcon(QPixmap::fromImage(m_art.pictureCN)));
    paintBackground(this, kTeal);
    setFixedSize(twips(6915), twips(4515));
    readFramePicture();
    createControls();
    describeForScreenReaders(*this);
    showFocusWithin(*this, kYellow);
}

MainWindow::~MainWindow() = default;

int MainWindow::twips(int value) const
{
    // 1440 twips an inch: 15 twips a pixel at 96 dots an inch.
    return qRound(value * logicalDpiX() / 1440.0);
}

void MainWindow::createControls()
{
    auto place = [this](QWidget* widget, const Rect& r) {
        widget->setGeometry(twips(r.left), twips(r.top), twips(r.width), twips(r.height));
    };
    auto frame = [&](QWidget* parent, const char* name, const Rect& r, const char* caption) {
        auto* box = new QGroupBox(parent);
        box->setObjectName(QLatin1String(name));
        place(box, r);
        paintBackground(box, kTeal);
        setTextColour(box, kWhite);
        if (caption) {
            box->setTitle(QString::fromUtf8(caption));
            box->setFont(sansSerif(8.25, true));
        }
        return box;
    };
    auto label = [&](QWidget* parent, const QString& name, const Rect& r, const char* caption,
                     Qt::Alignment alignment) {
        auto* l = new QLabel(QString::fromUtf8(caption), parent);
        l->setObjectName(name);
        place(l, r);
        l->setAlignment(alignment | Qt::AlignVCenter);
        l->setFont(sansSerif(8.25));
        setTextColour(l, kWhite);
        return l;
    };
    auto button = [&](QWidget* parent, const char* name, const Rect& r, const char* caption, const char* hint,
                      bool bold) {
        auto* b = new QPushButton(QString::fromUtf8(caption), parent);
        b->setObjectName(QLatin1String(name));
        place(b, r);
        b->setToolTip(QString::fromUtf8(hint));
        b->setFont(sansSerif(8.25, bold));
        b->setAutoDefault(false);
        pressAtOnce(*b);
        return b;
    };

    lblTitolo = new QLabel(this);
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    place(lblTitolo, {60, 30, 6800, 375});
    paintBackground(lblTitolo, kTeal);
    setTextColour(lblTitolo, kYellow);
    lblTitolo->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblTitolo->setLineWidth(1);
    lblTitolo->setAlignment(Qt::AlignCenter);
    lblTitolo->setFont(sansSerif(12, true));

    frmDati = frame(this, "frmDati", {60, 480, 4250, 3975}, texts::kFrameDati);
    frmDati->setToolTip(QString::fromUtf8(texts::kFrameDatiHint));
    for (int i = 0; i < data::kFieldCount; ++i) {
        auto* field = new LineField(frmDati);
        field->setObjectName(QStringLiteral("txtCampo_%1").arg(i));
        place(field, kFieldRows[i].rect);
        field->setAlignment(kFieldRows[i].alignment | Qt::AlignVCenter);
        field->setMaxLength(data::kFieldLimits[i]);
        field->setToolTip(QString::fromUtf8(texts::kFieldHints[i]));
        field->setFont(sansSerif(8.25));
        // The key filter over every character typed or composed.
        field->setCharacterRule([this, i](char32_t c, const QString& text) { return txtCampo_KeyPress(i, c, text); });
        txtCampo[i] = field;
    }
    static_assert(std::size(texts::kLabelCaptions) == kDescLabelCount);
    for (int i = 0; i < kDescLabelCount; ++i) {
        const Qt::Alignment alignment = i == kCellLabel ? Qt::AlignLeft : Qt::AlignRight;
        lblDesc[i] =
            label(frmDati, QStringLiteral("lblDesc_%1").arg(i), kLabelRects[i], texts::kLabelCaptions[i], alignment);
    }
    cmdCarica = button(frmDati, "cmdCarica", {2160, 220, 750, 375}, texts::kCarica, texts::kCaricaHint, false);
    cmdSalva = button(frmDati, "cmdSalva", {3005, 220, 750, 375}, texts::kSalva, texts::kSalvaHint, false);
    cmdHelp = button(frmDati, "cmdHelp", {3850, 220, 255, 375}, texts::kHelp, texts::kHelpHint, true);

    frmPagina = frame(this, "frmPagina", {4350, 480, 2500, 1430}, texts::kFramePagina);
    frmPagina->setToolTip(QString::fromUtf8(texts::kFramePaginaHint));
    lblFormato = label(frmPagina, QStringLiteral("lblFormato"), {120, 300, 1640, 255}, texts::kFormato, Qt::AlignLeft);
    txta4 = new LineField(QString::fromUtf8(texts::kA4), frmPagina);
    txta4->setObjectName(QStringLiteral("txta4"));
    place(txta4, {2005, 220, 350, 285});
    txta4->setAlignment(Qt::AlignCenter);
    txta4->setReadOnly(true);
    txta4->setToolTip(QString::fromUtf8(texts::kA4Hint));
    txta4->setFont(sansSerif(8.25));
    txta4->installEventFilter(this);

    auto combo = [&](const char* name, const Rect& r, int count, const char* text, const char* hint) {
        auto* c = new LabelledComboBox(frmPagina);
        c->setObjectName(QLatin1String(name));
        place(c, r);
        c->setEditable(true);
        c->setLineEdit(new LineField(c));         // a pasted line break stays out of the layout texts too
        c->setInsertPolicy(QComboBox::NoInsert);  // the list is fixed; typed text stays in the edit part
        c->setCompleter(nullptr);
        c->lineEdit()->setMaxLength(data::kLayoutTextLimit);  // as much as a data file keeps of them
        for (int i = 1; i <= count; ++i)
            c->addItem(QString::number(i));
        c->setCurrentText(QLatin1String(text));
        c->setToolTip(QString::fromUtf8(hint));
        c->setFont(sansSerif(8.25));
        return c;
    };
    lblRighe = label(frmPagina, QStringLiteral("lblRighe"), {120, 700, 1640, 255}, texts::kRighe, Qt::AlignLeft);
    cmbRighe = combo("cmbRighe", {1860, 585, 495, 315}, 6, "6", texts::kRigheHint);
    lblColonne = label(frmPagina, QStringLiteral("lblColonne"), {120, 1100, 1640, 255}, texts::kColonne, Qt::AlignLeft);
    cmbColonne = combo("cmbColonne", {1860, 980, 495, 315}, 2, "2", texts::kColonneHint);

    frmcomandi = frame(this, "frmcomandi", {4350, 1900, 2500, 2570}, nullptr);
    frmlogo = frame(frmcomandi, "frmlogo", {65, 240, 2400, 700}, nullptr);

    auto picture = [&](const char* name, const Rect& r, const QImage& image, const char* hint) {
        auto* p = new QLabel(frmlogo);
        p->setObjectName(QLatin1String(name));
        place(p, r);
        p->setPixmap(QPixmap::fromImage(image));  // natural size, from the top-left corner
        p->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        p->setToolTip(QString::fromUtf8(hint));
        p->setFocusPolicy(Qt::StrongFocus);
        return p;
    };
    imgCG = picture("imgCG", {40, 120, 520, 550}, m_art.pictureCG, texts::kLogoCGHint);
    lblCopyright = new QLabel(frmlogo);
    lblCopyright->setObjectName(QStringLiteral("lblCopyright"));
    place(lblCopyright, {580, 120, 1220, 550});
    paintBackground(lblCopyright, kYellow);
    setTextColour(lblCopyright, Qt::black);
    lblCopyright->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblCopyright->setLineWidth(1);
    lblCopyright->setAlignment(Qt::AlignCenter);
    QFont serif(windowFace(true).family);
    serif.setPointSizeF(6.75);
    lblCopyright->setFont(serif);
    lblCopyright->setToolTip(QString::fromUtf8(texts::kCopyrightHint));
    imgCN = picture("imgCN", {1830, 120, 530, 550}, m_art.pictureCN, texts::kLogoCNHint);

    frmButton = frame(frmcomandi, "frmButton", {65, 1560, 2400, 615}, nullptr);
    cmdStampa = button(frmButton, "cmdStampa", {140, 160, 1000, 400}, texts::kStampa, texts::kStampaHint, true);
    cmdEsci = button(frmButton, "cmdEsci", {1400, 160, 900, 400}, texts::kEsci, texts::kEsciHint, false);

    connect(cmdHelp, &QPushButton::clicked, this, &MainWindow::cmdHelp_Click);
    connect(cmdEsci, &QPushButton::clicked, this, &MainWindow::cmdEsci_Click);
    connect(cmdSalva, &QPushButton::clicked, this, &MainWindow::cmdSalva_Click);
    connect(cmdStampa, &QPushButton::clicked, this, &MainWindow::cmdStampa_Click);
    connect(cmdCarica, &QPushButton::clicked, this, &MainWindow::cmdCarica_Click);

    // Focus order: the fields, the page box, the buttons, then the logos, imgCN first.
    QList<QWidget*> order(txtCampo.begin(), txtCampo.end());
    order << txta4 << cmbRighe << cmbColonne << cmdCarica << cmdSalva << cmdHelp << cmdStampa << cmdEsci << imgCN
          << imgCG;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    txtCampo[data::kTitle]->setFocus();
}

QString MainWindow::creditText() const
{
    return QStringLiteral("by ") + QString::fromUtf8(program_info::kAuthorCredit) + QLatin1Char('\r') +
           texts::releaseText() + QLatin1Char('\r') + QString::fromUtf8(texts::kCopyrightNotice);
}

void MainWindow::form_load()
{
    const QString title = texts::programTitle();
    setWindowTitle(title);

    // Centred on the whole screen by the outer size. Before the window is first
    // shown its frame is not known: the window is centred again once it is (event()).
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize outer = frameGeometry().size();
    move(centredOnScreen(screen ? screen->geometry().size() : QSize(), outer, logicalDpiX()));

    // From here on relative names resolve in the program's folder.
    QDir::setCurrent(m_programFolder);

    lblTitolo->setText(title);
    // By the outer width known now; widened by the frame once it is known (event()).
    lblTitolo->resize(titleWidth(outer.width(), logicalDpiX()), lblTitolo->height());
    lblTitolo->move(frmDati->x(), lblTitolo->y());

    lblCopyright->setText(displayText(creditText()));

    // Beside the program, or in this user's own data folder when the program's
    // folder cannot keep it (installed for every user).
    const data::DefaultDataFile place =
        data::locateDefaultDataFile(m_programFolder, QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    m_fileDefault = place.path;
    if (place.perUser)
        (void)data::makeFolderFor(m_fileDefault);  // a folder that cannot be made: the first save says so
    // Where the program's folder takes no file of this user's (installed for every
    // user, or shared read-only with a data file each user may write), the user's own
    // files are not beside the program either: the dialogs start in the documents.
    if (place.perUser || !data::mayCreateFileIn(m_programFolder))
        m_cdbOpenSave.InitDir = userDocumentsFolder();
    // A save ended by a kill or a crash may have left a copy of the data beside the file.
    data::clearLeftovers(QFileInfo(m_fileDefault).absolutePath());

    if (!place.startUpFile.isEmpty()) {
        const data::Outcome loaded = CaricaDatiDiDefault(place.startUpFile);
        if (!loaded)
            reportFailure(loaded);
    } else {
        m_ui.showMessage(this, title,
                         QString::fromUtf8(texts::kWelcomeThanks) + QStringLiteral("\r\r") + creditText() +
                             QLatin1Char('\r') + QString::fromUtf8(texts::kWelcomeFreeware));
    }
}

data::PersonalData MainWindow::currentData() const
{
    data::PersonalData values;
    for (int i = 0; i < data::kFieldCount; ++i)
        values.campi[i] = txtCampo[i]->text();
    values.righe = cmbRighe->currentText();
    values.colonne = cmbColonne->currentText();
    return values;
}

void MainWindow::showData(const data::PersonalData& values)
{
    for (int i = 0; i < data::kFieldCount; ++i)
        txtCampo[i]->setText(values.campi[i]);  // the field's limit keeps the first characters
    cmbRighe->setCurrentText(values.righe);
    cmbColonne->setCurrentText(values.colonne);
}

data::Outcome MainWindow::MemorizzaDati()
{
    return data::MemorizzaDati(m_files, m_fileDefault, currentData());
}

data::Outcome MainWindow::CaricaDatiDiDefault(const QString& FileDaCaricare)
{
    data::PersonalData values = currentData();
    const data::Outcome outcome = data::CaricaDatiDiDefault(m_files, FileDaCaricare, m_linea, values);
    if (outcome)
        showData(values);
    return outcome;
}

void MainWindow::reportFailure(const data::Outcome& outcome)
{
    m_ui.showMessage(this, texts::programTitle(), outcome.message);
}

bool MainWindow::event(QEvent* event)
{
    // The window manager gives the window its frame once it is shown, and the
    // window reads the frame's size a moment later: from then on the outer size is
    // known, and the window is centred by it, once, and the title label takes its
    // width from it. No frame, nothing to mend.
    if (!m_centredByFrame && isVisible() &&
        (event->type() == QEvent::Show || event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        frameGeometry().size() != size()) {
        m_centredByFrame = true;
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(centredOnScreen(screen->geometry().size(), frameGeometry().size(), logicalDpiX()));
        lblTitolo->resize(titleWidth(frameGeometry().width(), logicalDpiX()), lblTitolo->height());
    }
    return QWidget::event(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && watched == txta4) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && txta4->rect().contains(mouse->position().toPoint()))
            txta4_Click();
    }
    return QWidget::eventFilter(watched, event);
}

int runProgramWindow(const QString& programFolder, const QString& dataFile, QObject* watch)
{
    QCoreApplication::setApplicationName(QStringLiteral("Tessolario"));
    QTranslator qtItalian;
    job::installQtItalian(qtItalian);
    QTranslator dialogsItalian;
    job::installDialogsItalian(dialogsItalian);
    job::installFontSubstitutes();
    QtUserInterface ui;
    MainWindow window(ui, programFolder);
    if (watch)
        window.installEventFilter(watch);
    window.form_load();
    window.show();
    // Once the window is on the screen: its questions and messages stand over it.
    if (!dataFile.isEmpty())
        QMetaObject::invokeMethod(
            &window, [&window, dataFile] { window.loadGivenFile(dataFile); }, Qt::QueuedConnection);
    return QApplication::exec();
}

}  // namespace app
