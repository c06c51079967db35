/*
 * Turns what the spooler layer returns into the text a message box shows. A Presence, got from
 * probeResponsively, goes to spoolerSilence; a JobReport goes to jobReportText, which adds the
 * spooler's own words where the job failed or waits. Both give an empty string when there is
 * nothing to tell, so callers can test for that. No state is kept between calls.
 */
#include "spooler_report.h"

#include "keep_responsive.h"
#include "window_texts.h"

#include <QStringList>

namespace app {

namespace {

using printing::spooler::JobReport;
using printing::spooler::Presence;

// The state in a few words, then the spooler's own: the job's message, the
// printer's (the reason a queue was stopped), and their reasons as keywords.
QString whatTheSpoolerSays(const JobReport& report)
{
    // The first match wins, so the job's own state hides the printer's: jobState 4 with
    // printerState 5 reads as held, not as a stopped printer. The completed-with-errors keyword
    // goes before every number.
    QString state;
    if (report.jobReasons.contains(QLatin1String("job-completed-with-errors")))
        state = texts::text(texts::kJobCompletedWithErrors);
    else if (report.jobState == 6)
        state = texts::text(texts::kJobStopped);
    else if (report.jobState == 7)
        state = texts::text(texts::kJobCanceled);
    else if (report.jobState == 8)
        state = texts::text(texts::kJobAborted);
    else if (report.jobState == 4)
        state = texts::text(texts::kJobHeld);
    else if (report.printerState == 5)
        state = texts::text(texts::kPrinterStopped);

    QStringList words;
    if (!report.jobMessage.isEmpty())
        words << report.jobMessage;
    // The same sentence from both job and printer is shown once.
    if (!report.printerMessage.isEmpty() && report.printerMessage != report.jobMessage)
        words << report.printerMessage;
    QString text = state;
    if (!words.isEmpty())
        text += QStringLiteral(": ") + words.join(QStringLiteral("; "));
    // Job keywords come first; "a" and "b" end the text as " (a, b)".
    const QStringList reasons = report.jobReasons + report.printerReasons;
    if (!reasons.isEmpty())
        text += QStringLiteral(" (") + reasons.join(QStringLiteral(", ")) + QLatin1Char(')');
    return text;
}

}  // namespace

QString spoolerSilence(const Presence& presence, bool absentToo)
{
    // absentToo matters for Absent alone; any other reach but Answers is always reported.
    if (presence.reach == Presence::Reach::Answers || (presence.reach == Presence::Reach::Absent && !absentToo))
        return {};
    return texts::text(texts::kSpoolerUnreachable) + presence.where;
}

Presence probeResponsively()
{
    Presence presence;
    // The lambda fills a local by reference, so the probe must have ended before the return.
    keepResponsiveWhile([&presence] { presence = printing::spooler::probe(); });
    return presence;
}

QString jobReportText(const JobReport& report, const QString& printer)
{
    const QString reason = QStringLiteral("\r\r") + texts::text(texts::kSpoolerReason);
    switch (report.outcome) {
    case JobReport::Outcome::Printed:
    case JobReport::Outcome::Printing:
        return {};
    case JobReport::Outcome::Unreachable:
        return texts::text(texts::kPrinterFailed) + QStringLiteral("\r\r") + printer + QStringLiteral("\r\r") +
               texts::text(texts::kSpoolerUnreachable) + report.where;
    case JobReport::Outcome::Refused:
        return texts::text(texts::kPrinterFailed) + QStringLiteral("\r\r") + printer + reason + report.reason;
    case JobReport::Outcome::Failed:
        return texts::text(texts::kPrinterFailed) + QStringLiteral("\r\r") + printer + reason + whatTheSpoolerSays(report);
    case JobReport::Outcome::Waiting:
        return texts::text(texts::kJobWaiting) + QStringLiteral("\r\r") + printer + reason + whatTheSpoolerSays(report) +
               QStringLiteral("\r\r") + texts::text(texts::kJobWaitingEnd);
    }
    // Reached only by a value outside the enumerators; with no default label, compilers can warn
    // of an unhandled one.
    return {};
}

}  // namespace app
