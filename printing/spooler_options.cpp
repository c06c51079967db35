#include "spooler.h"

#include <QPrintEngine>
#include <QPrinter>

#include <algorithm>
#include <array>
#include <string_view>

namespace printing::spooler {

namespace {

// What a job's options may say that would put the page anywhere but on one A4
// sheet, upright, at its true size: pages per sheet (and their order and border),
// fitting, scaling, mirroring and placement, the pages or the side of the sheet
// to print, and the paper and its orientation, by their IPP, PPD and CUPS names.
// The program sets its own values for those that matter and leaves the others out.
constexpr auto kPlacing = std::to_array<std::string_view>({
    "number-up", "number-up-layout", "page-border", "fit-to-page", "fitplot",
    "print-scaling", "scaling", "natural-scaling", "ppi", "position", "mirror",
    "page-ranges", "page-set", "landscape", "orientation-requested", "media", "media-col", "PageSize", "PageRegion",
});

bool places(const QString& name)
{
    const QByteArray key = name.toUtf8();
    return std::any_of(kPlacing.begin(), kPlacing.end(), [&](std::string_view placing) {
        return QByteArray::fromRawData(placing.data(), qsizetype(placing.size())).compare(key, Qt::CaseInsensitive) == 0;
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
    const QStringList chosen = printer.printEngine() ? printer.printEngine()->property(kCupsOptions).toStringList()
                                                     : QStringList();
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
    options.push_back({"media", "A4"});
    options.push_back({"orientation-requested", "3"});  // portrait
    options.push_back({"number-up", "1"});
    options.push_back({"fit-to-page", "false"});
    options.push_back({"print-scaling", "none"});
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
