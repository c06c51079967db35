#include "spooler_report.h"

#include "keep_responsive.h"
#include "window_texts.h"

#include <QStringList>

namespace app {

namespace {

using printing::spooler::JobReport;
using printing::spooler::Presence;

QString tr(const char* text)
{
    return QString::fromUtf8(text);
}

// The state in a few words, then the spooler's own: the job's message, the
// printer's (the reason a queue was stopped), and their reasons as keywords.
QString whatTheSpoolerSays(const JobReport& report)
{
    QString state;
    if (report.jobReasons.contains(QLatin1String("job-completed-with-errors")))
        state = tr(texts::kJobCompletedWithErrors);
    else if (report.jobState == 6)
        state = tr(texts::kJobStopped);
    else if (report.jobState == 7)
        state = tr(texts::kJobCanceled);
    else if (report.jobState == 8)
        state = tr(texts::kJobAborted);
    else if (report.jobState == 4)
        state = tr(texts::kJobHeld);
    else if (report.printerState == 5)
        state = tr(texts::kPrinterStopped);

    QStringList words;
    if (!report.jobMessage.isEmpty())
        words << report.jobMessage;
    if (!report.printerMessage.isEmpty() && report.printerMessage != report.jobMessage)
        words << report.printerMessage;
    QString text = state;
    if (!words.isEmpty())
        text += QStringLiteral(": ") + words.join(QStringLiteral("; "));
    const QStringList reasons = report.jobReasons + report.printerReasons;
    if (!reasons.isEmpty())
        text += QStringLiteral(" (") + reasons.join(QStringLiteral(", ")) + QLatin1Char(')');
    return text;
}

}  // namespace

QString spoolerSilence(const Presence& presence, bool absentToo)
{
    if (presence.reach == Presence::Reach::Answers || (presence.reach == Presence::Reach::Absent && !absentToo))
        return {};
    return tr(texts::kSpoolerUnreachable) + presence.where;
}

Presence probeResponsively()
{
    Presence presence;
    keepResponsiveWhile([&presence] { presence = printing::spooler::probe(); });
    return presence;
}

QString jobReportText(const JobReport& report, const QString& printer)
{
    const QString reason = QStringLiteral("\r\r") + tr(texts::kSpoolerReason);
    switch (report.outcome) {
    case JobReport::Outcome::Printed:
    case JobReport::Outcome::Printing:
        return {};
    case JobReport::Outcome::Unreachable:
        return tr(texts::kPrinterFailed) + QStringLiteral("\r\r") + printer + QStringLiteral("\r\r") +
               tr(texts::kSpoolerUnreachable) + report.where;
    case JobReport::Outcome::Refused:
        return tr(texts::kPrinterFailed) + QStringLiteral("\r\r") + printer + reason + report.reason;
    case JobReport::Outcome::Failed:
        return tr(texts::kPrinterFailed) + QStringLiteral("\r\r") + printer + reason + whatTheSpoolerSays(report);
    case JobReport::Outcome::Waiting:
        return tr(texts::kJobWaiting) + QStringLiteral("\r\r") + printer + reason + whatTheSpoolerSays(report) +
               QStringLiteral("\r\r") + tr(texts::kJobWaitingEnd);
    }
    return {};
}

}  // namespace app
