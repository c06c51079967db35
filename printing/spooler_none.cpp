#include "spooler.h"

// Built without a spooler library: Qt's print support sends the page and is the
// only judge of it.
namespace printing::spooler {

bool available()
{
    return false;
}

Presence probe(std::chrono::milliseconds)
{
    return {};
}

Papers papersOf(const QString&)
{
    return {};
}

JobReport printPdf(const QString&, const QString&, const QByteArray&, const std::vector<JobOption>&,
                   std::chrono::milliseconds)
{
    JobReport report;
    report.outcome = JobReport::Outcome::Unreachable;
    return report;
}

}  // namespace printing::spooler
