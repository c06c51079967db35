#include "spooler.h"

// How a page still in the queue is told once following ends, the same whichever
// spooler followed it: each reports its printer's reasons as IPP keywords.
namespace printing::spooler {

namespace {

// A reason without its severity: "offline-report" is "offline".
QString withoutSeverity(const QString& reason)
{
    for (const char* severity : {"-report", "-warning", "-error"}) {
        if (reason.endsWith(QLatin1String(severity)))
            return reason.chopped(int(qstrlen(severity)));
    }
    return reason;
}

// A printer the spooler cannot reach: switched off, unplugged, a network printer
// that does not answer. Spoolers say so with these reasons (the "-report" forms are
// the printer's own), or only in words when a network address does not answer at
// all (CUPS's backends).
bool outOfReach(const JobReport& report)
{
    static const QStringList reasons = {QStringLiteral("offline"), QStringLiteral("connecting-to-device"),
                                        QStringLiteral("timed-out"), QStringLiteral("shutdown")};
    for (const QString& reason : report.printerReasons) {
        if (reasons.contains(withoutSeverity(reason)))
            return true;
    }
    return report.printerMessage.contains(QLatin1String("may not exist or is unavailable")) ||
           report.jobMessage.contains(QLatin1String("may not exist or is unavailable"));
}

}  // namespace

JobReport::Outcome afterFollowing(const JobReport& report)
{
    if (outOfReach(report))
        return JobReport::Outcome::OutOfReach;
    // A fault the printer stops at until someone mends it; a report or a warning
    // (toner low) only tells, and the page goes on.
    for (const QString& reason : report.printerReasons) {
        if (reason.endsWith(QLatin1String("-error")))
            return JobReport::Outcome::Waiting;
    }
    return JobReport::Outcome::Printing;
}

}  // namespace printing::spooler
