#include "spooler.h"

#include <QPrinterInfo>

// Built without a spooler library: Qt's print support sends the page and is the
// only judge of it.
namespace printing::spooler {

bool available()
{
    return false;
}

Presence probe()
{
    return {};
}

// Qt's own printer list: there is nothing else to ask, and Qt waits on the system
// as it does for the page itself.
Queues queues()
{
    Queues found;
    found.names = QPrinterInfo::availablePrinterNames();
    found.defaultName = QPrinterInfo::defaultPrinterName();
    return found;
}

bool withinTimeLimit(const std::function<void()>& work, const std::function<void()>&)
{
    work();
    return true;
}

Papers papersOf(const QString&)
{
    return {};
}

JobReport printPdf(const QString&, const QString&, const QByteArray&, const std::vector<JobOption>&)
{
    JobReport report;
    report.outcome = JobReport::Outcome::Unreachable;
    return report;
}

}  // namespace printing::spooler
