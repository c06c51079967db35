// What Windows' spooler says of a job and its printer, read into the report the
// program says it from: its status bits as the IPP words the other spoolers give.
// Wine's spooler tells no job's state, so the states are the spooler's own bits
// here; the install test prints through Wine's.

#include "spooler_windows.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <windows.h>
#include <winspool.h>

#include <vector>

namespace {

using namespace Qt::Literals::StringLiterals;
using printing::spooler::JobReport;
using printing::spooler::windows::Seen;
using Outcome = JobReport::Outcome;
using printing::spooler::JobState;

struct Look {
    std::uint32_t job = 0;  // 0 with inQueue false: gone from the queue
    bool inQueue = true;
    std::uint32_t printer = 0;
    std::uint32_t attributes = 0;
};

// The report after the looks in turn, the last one ending the following.
JobReport followed(const std::vector<Look>& looks, bool& settledEarly, int job = 7)
{
    JobReport report;
    report.job = job;
    settledEarly = false;
    for (size_t i = 0; i < looks.size(); ++i) {
        const Look& look = looks[i];
        printing::spooler::windows::read(
            Seen{look.inQueue, look.job, u"Errore - Stampa"_s, look.printer, look.attributes}, report);
        const bool last = i + 1 == looks.size();
        if (printing::spooler::windows::settled(report, last)) {
            settledEarly = !last;
            break;
        }
    }
    return report;
}

TEST(WindowsSpooler, EachStatusOfAJobAndItsPrinterIsTheOutcomeTheSameWordsSay)
{
    constexpr std::uint32_t kGone = 0;
    struct Case {
        const char* what;
        std::vector<Look> looks;
        Outcome outcome;
        JobState jobState;
        QStringList jobReasons;
        QStringList printerReasons;
    };
    const Case cases[] = {
        {"spooled, printed and taken out of the queue",
         {{JOB_STATUS_SPOOLING}, {JOB_STATUS_PRINTING, true, PRINTER_STATUS_PRINTING}, {kGone, false}},
         Outcome::Printed,
         JobState::Completed,
         {},
         {}},
        {"printed, kept in the queue", {{JOB_STATUS_PRINTED}}, Outcome::Printed, JobState::Completed, {}, {}},
        {"sent to the printer whole",
         {{JOB_STATUS_COMPLETE | JOB_STATUS_PRINTING}},
         Outcome::Printed,
         JobState::Completed,
         {},
         {}},
        {"still printing when following ends",
         {{JOB_STATUS_PRINTING, true, PRINTER_STATUS_PRINTING}},
         Outcome::Printing,
         JobState::Processing,
         {},
         {}},
        {"waiting its turn", {{0}}, Outcome::Printing, JobState::Pending, {}, {}},
        {"paused by someone",
         {{JOB_STATUS_PAUSED}},
         Outcome::Waiting,
         JobState::Held,
         {u"job-hold-until-specified"_s},
         {}},
        {"on a paused printer",
         {{0, true, PRINTER_STATUS_PAUSED}},
         Outcome::Waiting,
         JobState::Pending,
         {},
         {u"paused"_s}},
        {"on a printer the user set to be used offline",
         {{0, true, 0, PRINTER_ATTRIBUTE_WORK_OFFLINE}},
         Outcome::Waiting,
         JobState::Pending,
         {},
         {u"offline-report"_s}},
        {"canceled while it printed",
         {{JOB_STATUS_PRINTING}, {JOB_STATUS_DELETING}},
         Outcome::Failed,
         JobState::Canceled,
         {u"job-canceled-by-user"_s},
         {}},
        {"canceled, then gone from the queue",
         {{JOB_STATUS_DELETED}, {kGone, false}},
         Outcome::Failed,
         JobState::Canceled,
         {u"job-canceled-by-user"_s},
         {}},
        {"one the driver cannot print",
         {{JOB_STATUS_BLOCKED_DEVQ}},
         Outcome::Failed,
         JobState::Aborted,
         {u"document-format-error"_s},
         {}},
        {"out of paper",
         {{JOB_STATUS_PRINTING | JOB_STATUS_PAPEROUT, true, PRINTER_STATUS_PAPER_OUT}},
         Outcome::Waiting,
         JobState::Processing,
         {},
         {u"media-empty-error"_s}},
        {"a printer that is off",
         {{JOB_STATUS_SPOOLING},
          {JOB_STATUS_ERROR | JOB_STATUS_PRINTING | JOB_STATUS_OFFLINE, true, PRINTER_STATUS_OFFLINE}},
         Outcome::OutOfReach,
         JobState::Processing,
         {},
         {u"offline-report"_s, u"other-error"_s}},
        {"a printer that wants the user",
         {{JOB_STATUS_USER_INTERVENTION, true, PRINTER_STATUS_DOOR_OPEN}},
         Outcome::Waiting,
         JobState::Pending,
         {},
         {u"door-open-error"_s, u"other-error"_s}},
        {"low toner only warns",
         {{JOB_STATUS_PRINTING, true, PRINTER_STATUS_TONER_LOW}},
         Outcome::Printing,
         JobState::Processing,
         {},
         {u"toner-low-report"_s}},
        {"a fault that cleared before following ended",
         {{JOB_STATUS_PRINTING, true, PRINTER_STATUS_PAPER_JAM}, {JOB_STATUS_PRINTING, true, PRINTER_STATUS_PRINTING}},
         Outcome::Printing,
         JobState::Processing,
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool early = false;
        const JobReport report = followed(c.looks, early);
        EXPECT_EQ(report.outcome, c.outcome);
        EXPECT_EQ(report.jobState, c.jobState);
        EXPECT_EQ(report.jobReasons, c.jobReasons);
        EXPECT_EQ(report.printerReasons, c.printerReasons);
    }
}

// A job that can no longer change by itself ends the following at once; one that
// may still print is followed to the end, even behind a fault that may clear.
TEST(WindowsSpooler, FollowingEndsAtOnceOnlyWhereNothingWillChangeByItself)
{
    const std::vector<std::pair<std::vector<Look>, bool>> cases = {
        {{{JOB_STATUS_PAUSED}, {0}}, true},
        {{{0, true, PRINTER_STATUS_PAUSED}, {0}}, true},
        {{{0, true, 0, PRINTER_ATTRIBUTE_WORK_OFFLINE}, {0}}, true},
        {{{JOB_STATUS_DELETING}, {0}}, true},
        {{{0, false}, {0}}, true},
        {{{JOB_STATUS_PRINTING, true, PRINTER_STATUS_PAPER_OUT}, {0}}, false},
        {{{JOB_STATUS_ERROR | JOB_STATUS_OFFLINE}, {0}}, false},
        {{{JOB_STATUS_SPOOLING}, {0}}, false},
    };
    for (const auto& [looks, early] : cases) {
        SCOPED_TRACE(looks.front().job);
        bool settledEarly = false;
        followed(looks, settledEarly);
        EXPECT_EQ(settledEarly, early);
    }
}

// Wine's spooler lists no jobs: the page handed over is followed by its printer alone.
TEST(WindowsSpooler, AJobTheQueueNeverShowedIsJudgedByItsPrinterAlone)
{
    struct Case {
        const char* what;
        std::uint32_t printer;
        Outcome outcome;
    };
    const Case cases[] = {
        // Wine marks every printer so at each start; it says nothing of printing.
        {"a printer that says nothing but that its driver is to be updated", 0x04000000, Outcome::Printing},
        {"a paused printer", PRINTER_STATUS_PAUSED, Outcome::Waiting},
        {"an offline printer", PRINTER_STATUS_OFFLINE, Outcome::OutOfReach},
        {"a printer out of paper", PRINTER_STATUS_PAPER_OUT, Outcome::Waiting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool early = false;
        const JobReport report = followed({{0, false, c.printer}}, early, 0);
        EXPECT_EQ(report.outcome, c.outcome);
        EXPECT_EQ(report.jobState, JobState::Unknown);
    }
}

TEST(WindowsSpooler, WhatTheSpoolerLastSaidOfTheJobIsKept)
{
    JobReport report;
    report.job = 7;
    printing::spooler::windows::read(Seen{true, JOB_STATUS_ERROR, u"Stampante non in linea"_s, 0, 0}, report);
    EXPECT_EQ(report.jobMessage, u"Stampante non in linea"_s);
    // Gone from the queue, the job keeps the words it was last seen with.
    printing::spooler::windows::read(Seen{false, 0, {}, 0, 0}, report);
    EXPECT_EQ(report.jobMessage, u"Stampante non in linea"_s);
}

}  // namespace
