/*
 * A table of printer reasons and messages is run through afterFollowing, and the outcome it
 * returns is compared with the one expected for each row. Every row fills a fresh JobReport, so
 * nothing carries over from one to the next.
 */
#include "spooler.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using namespace Qt::Literals::StringLiterals;
using printing::spooler::JobReport;
using Outcome = JobReport::Outcome;

// A page still in the queue when following ends, told by what the spooler says of
// its printer: reasons as CUPS gives them and as Windows' status bits are read.
TEST(JobFollowing, APageStillQueuedIsToldByItsPrintersFaults)
{
    struct Case {
        const char* what;
        QStringList reasons;
        QString message;
        Outcome outcome;
    };
    // Used in a row with no reasons at all, so this text alone has to lead to OutOfReach.
    const QString mayNotExist = u"The printer may not exist or is unavailable at this time."_s;
    // Reasons are weighed by kind, not by place: offline-report listed after other-error still
    // gives OutOfReach, and door-open-error after toner-low-report gives Waiting.
    const Case cases[] = {
        {"nothing said", {}, {}, Outcome::Printing},
        {"the spooler waiting for the printer to finish", {u"cups-waiting-for-job-completed"_s}, {}, Outcome::Printing},
        {"low toner, low paper", {u"toner-low-report"_s, u"media-low-warning"_s}, {}, Outcome::Printing},
        {"a network printer being connected to", {u"connecting-to-device"_s}, {}, Outcome::OutOfReach},
        {"an offline printer", {u"offline-report"_s}, {}, Outcome::OutOfReach},
        {"an address nobody answers at", {}, mayNotExist, Outcome::OutOfReach},
        {"out of paper", {u"media-empty-error"_s}, {}, Outcome::Waiting},
        {"a door open, low toner too", {u"toner-low-report"_s, u"door-open-error"_s}, {}, Outcome::Waiting},
        {"offline and in error: reached first", {u"other-error"_s, u"offline-report"_s}, {}, Outcome::OutOfReach},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JobReport report;
        // The starting outcome equals the one the harmless rows expect; the other rows must see it
        // replaced.
        report.outcome = Outcome::Printing;
        report.jobState = printing::spooler::JobState::Processing;
        report.printerReasons = c.reasons;
        report.printerMessage = c.message;
        EXPECT_EQ(printing::spooler::afterFollowing(report), c.outcome);
    }
}

}  // namespace
