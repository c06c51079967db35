#include "spooler.h"

#include "sheet.h"

#include <QPrintEngine>
#include <QPrinter>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace printing::spooler {

namespace {

// What a job's options may say that would put the page anywhere but on one A4
// sheet, upright, at its true size, once, with nothing drawn over it: pages per
// sheet (and their order and border), fitting, scaling, mirroring and placement,
// booklets and page labels, the pages or the side of the sheet to print, the
// paper and its orientation, and the page margins. The names are those CUPS
// documents for lp's options ("Command-Line Printing and Options"), the IPP job
// attributes behind them (orientation-requested, media, print-scaling,
// page-ranges, number-up), cups-filters' pdftopdf options (booklet, page-label,
// crop-to-fit, fitplot, the older fit-to-page) and the PPD options of paper.
// What the dialog chose of them is left out; each then gets a value of its own
// below, so that no default of the queue applies either.
constexpr auto kPlacing = std::to_array<std::string_view>({
    "number-up",     "number-up-layout", "page-border",     "fit-to-page", "fitplot",
    "print-scaling", "scaling",          "natural-scaling", "ppi",         "position",
    "mirror",        "page-ranges",      "page-set",        "landscape",   "orientation-requested",
    "media",         "media-col",        "PageSize",        "PageRegion",  "booklet",
    "page-label",    "crop-to-fit",      "outputorder",     "page-left",   "page-right",
    "page-top",      "page-bottom",
});

// The value of each that leaves the page as it is: one page of the document,
// printed once, upright on A4, unscaled, unmirrored, with no border or label.
// (scaling and natural-scaling are left to these: pdftopdf reads a scaling as
// "fit to this share of the sheet", so no value of theirs is neutral, and
// print-scaling=none wins over both.)
constexpr std::pair<const char*, const char*> kNeutral[] = {
    {"media", a4::kName},         {"orientation-requested", "3"},  // portrait
    {"landscape", "false"},       {"number-up", "1"},
    {"number-up-layout", "lrtb"}, {"page-border", "none"},
    {"fit-to-page", "false"},     {"fitplot", "false"},
    {"print-scaling", "none"},    {"position", "center"},
    {"mirror", "false"},          {"page-set", "all"},
    {"page-ranges", "1"},         {"booklet", "off"},
    {"page-label", ""},           {"crop-to-fit", "false"},
    {"outputorder", "normal"},
};

bool places(const QString& name)
{
    const QByteArray key = name.toUtf8();
    return std::any_of(kPlacing.begin(), kPlacing.end(), [&](std::string_view placing) {
        return QByteArray::fromRawData(placing.data(), qsizetype(placing.size())).compare(key, Qt::CaseInsensitive) ==
               0;
    });
}

// Where Qt's CUPS print dialog keeps what it offers beyond QPrinter's own settings
// (pages per sheet, page sets, banners, the PPD's options from Proprietà), as name
// and value in turn: the key its print engine has used since Qt 5.
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

}  // namespace

std::vector<JobOption> cardPageOptions(QPrinter& printer)
{
    QByteArray sides;
    switch (printer.duplex()) {
    case QPrinter::DuplexNone:
        sides = "one-sided";
        break;
    case QPrinter::DuplexAuto:  // the page is upright: bound on its long edge
    case QPrinter::DuplexLongSide:
        sides = "two-sided-long-edge";
        break;
    case QPrinter::DuplexShortSide:
        sides = "two-sided-short-edge";
        break;
    }
    const QStringList chosen =
        printer.printEngine() ? printer.printEngine()->property(kCupsOptions).toStringList() : QStringList();
    return cardPageOptions(chosen, printer.copyCount(), printer.collateCopies(), sides);
}

std::vector<JobOption> cardPageOptions(const QStringList& chosen, int copies, bool collate, const QByteArray& sides)
{
    std::vector<JobOption> options;
    // Whatever else the dialog offered (colour, quality, tray, banners, holding the
    // job, its priority) is the user's to choose.
    for (qsizetype i = 0; i + 1 < chosen.size(); i += 2) {
        if (!places(chosen[i]))
            options.push_back({chosen[i].toUtf8(), chosen[i + 1].toUtf8()});
    }
    for (const auto& [name, value] : kNeutral)
        options.push_back({name, value});
    if (copies > 1) {
        options.push_back({"copies", QByteArray::number(copies)});
        if (collate)
            options.push_back({"Collate", "True"});
    }
    if (!sides.isEmpty())
        options.push_back({"sides", sides});
    return options;
}

}  // namespace printing::spooler
