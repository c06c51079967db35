/*
 * Turns what the spooler reported into the text the user reads. jobReportText picks the frame from
 * the outcome and, for a failed, unreachable or waiting job, fills it with the state, messages and
 * reasons gathered by whatTheSpoolerSays, which puts each reason keyword through reasonWords.
 * spoolerSilence and noSpoolerText do the same for a spooler that was only asked whether it is
 * there. An empty result is a signal, not a blank message: spoolerOutcome in print_job.cpp takes
 * it as a printed page. Nothing is kept between calls.
 */
#include "spooler_report.h"

#include "job_texts.h"

#include <QStringList>
#include <QTime>

namespace job {

namespace {

using printing::spooler::JobReport;
using printing::spooler::JobState;
using printing::spooler::Presence;
using printing::spooler::PrinterState;

// Exact match only; empty means the keyword is not in the table, which reasonWords relies on to
// try its next form.
QString wordsOf(const QString& keyword)
{
    for (const texts::Keyword& known : texts::kReasons) {
        if (keyword == QLatin1String(known.keyword))
            return texts::text(known.words);
    }
    return {};
}

// The state in a few words, then the spooler's own: the job's message, the
// printer's (the reason a queue was stopped), and their reasons in words.
QString whatTheSpoolerSays(const JobReport& report)
{
    // The first match wins, so the order ranks the causes: completion with errors is known only
    // from a reason keyword and goes before every state, and the job's state goes before the
    // printer's. A held job on a stopped printer is told as held.
    QString state;
    if (report.jobReasons.contains(QLatin1String("job-completed-with-errors")))
        state = texts::text(texts::kJobCompletedWithErrors);
    else if (report.jobState == JobState::Stopped)
        state = texts::text(texts::kJobStopped);
    else if (report.jobState == JobState::Canceled)
        state = texts::text(texts::kJobCanceled);
    else if (report.jobState == JobState::Aborted)
        state = texts::text(texts::kJobAborted);
    else if (report.jobState == JobState::Held)
        state = texts::text(texts::kJobHeld);
    else if (report.printerState == PrinterState::Stopped)
        state = texts::text(texts::kPrinterStopped);

    QStringList words;
    if (!report.jobMessage.isEmpty())
        words << report.jobMessage;
    if (!report.printerMessage.isEmpty() && report.printerMessage != report.jobMessage)
        words << report.printerMessage;
    // With state S and messages a and b this gives "S: a; b"; with no state, "a; b" without the
    // colon.
    QString text = state;
    if (!words.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(": ")) + words.join(QStringLiteral("; "));
    QStringList reasons;
    for (const QString& reason : report.jobReasons + report.printerReasons) {
        // Said by the state already.
        if (reason == u"job-completed-with-errors" && !state.isEmpty())
            continue;
        // Duplicates are dropped by their words, not their keywords: two severities of one reason,
        // or the same reason from job and printer, can read alike.
        const QString said = reasonWords(reason);
        if (!reasons.contains(said))
            reasons << said;
    }
    if (!reasons.isEmpty())
        text += QStringLiteral(" (") + reasons.join(QStringLiteral(", ")) + QLatin1Char(')');
    return text;
}

// When a held job will print: only once released, or at the time it waits for.
QString heldEnd(const JobReport& report)
{
    const QString until = report.heldUntil;
    for (const texts::Keyword& period : texts::kHeldUntil) {
        if (until == QLatin1String(period.keyword))
            return texts::text(texts::kJobHeldUntilEnd).arg(texts::text(period.words));
    }
    // A time may come with or without seconds, and fromString gives an invalid time when the
    // format does not match. "18:30:00" and "18:30" are both told as 18:30; anything else, an
    // empty value included, falls to the last text.
    const QTime time = QTime::fromString(until, QStringLiteral("HH:mm:ss")).isValid()
                           ? QTime::fromString(until, QStringLiteral("HH:mm:ss"))
                           : QTime::fromString(until, QStringLiteral("HH:mm"));
    if (time.isValid())
        return texts::text(texts::kJobHeldUntilEnd)
            .arg(texts::text(texts::kHeldUntilTime).arg(time.toString(QStringLiteral("HH:mm"))));
    return texts::text(texts::kJobHeldEnd).arg(report.job);
}

QString silent(const printing::spooler::Place& place)
{
    return texts::text(texts::kSpoolerSilent).arg(spoolerName(place));
}

}  // namespace

QString spoolerName(const printing::spooler::Place& place)
{
    return place.thisComputer ? texts::text(texts::kSpoolerHere) : texts::text(texts::kSpoolerServer).arg(place.host);
}

QString reasonWords(const QString& keyword)
{
    if (const QString words = wordsOf(keyword); !words.isEmpty())
        return words;
    // The whole keyword was tried first, so an entry with its own suffix wins. Here
    // "media-empty-error" loses the 6 characters of "-error" and is looked up as "media-empty"; if
    // that fails too, the sentence below names the full keyword.
    for (const char* severity : {"-report", "-warning", "-error"}) {
        if (keyword.endsWith(QLatin1String(severity))) {
            if (const QString words = wordsOf(keyword.chopped(int(qstrlen(severity)))); !words.isEmpty())
                return words;
        }
    }
    return texts::text(texts::kUnknownReason).arg(keyword);
}

QString spoolerSilence(const Presence& presence, bool absentToo)
{
    // Empty does not prove that a spooler answers: an absent one gives it too unless `absentToo`
    // is set.
    if (presence.reach == Presence::Reach::Answers || (presence.reach == Presence::Reach::Absent && !absentToo))
        return {};
    return silent(presence.where);
}

QString noSpoolerText(const Presence& presence)
{
    return texts::text(texts::kNoSpooler).arg(spoolerName(presence.where)) + QStringLiteral("\r\r") +
           texts::text(texts::kNoSpoolerQuestion);
}

QString jobReportText(const JobReport& report, const QString& printer)
{
    const QString cut = QStringLiteral("\r\r");
    const QString reason = cut + texts::text(texts::kSpoolerReason);
    switch (report.outcome) {
    case JobReport::Outcome::Printed:
    case JobReport::Outcome::Printing:
        return {};
    // Reads only `where` from the report: missingA4 in print_job.cpp fills in nothing else but the
    // outcome.
    case JobReport::Outcome::Unreachable:
        return texts::text(texts::kPrinterFailed) + cut + printer + cut + silent(report.where);
    case JobReport::Outcome::MayPrint:
        return texts::text(texts::kMayPrint).arg(spoolerName(report.where)) + cut + printer + cut +
               texts::text(texts::kMayPrintEnd);
    case JobReport::Outcome::Refused:
        return texts::text(texts::kPrinterFailed) + cut + printer + reason + report.reason;
    case JobReport::Outcome::Failed:
        return texts::text(texts::kPrinterFailed) + cut + printer + reason + whatTheSpoolerSays(report);
    case JobReport::Outcome::OutOfReach: {
        const QString says = whatTheSpoolerSays(report);
        return texts::text(texts::kOutOfReach) + cut + printer + cut + texts::text(texts::kOutOfReachWhy) +
               (says.isEmpty() ? QString() : QStringLiteral(": ") + says) + QLatin1Char('.') + cut +
               texts::text(texts::kOutOfReachEnd);
    }
    // Only a held job has a release or an hour to tell of; other waits share one ending.
    case JobReport::Outcome::Waiting:
        return texts::text(texts::kJobWaiting) + cut + printer + reason + whatTheSpoolerSays(report) + cut +
               (report.jobState == JobState::Held ? heldEnd(report) : texts::text(texts::kJobWaitingEnd));
    }
    return {};
}

}  // namespace job
