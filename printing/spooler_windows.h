#pragma once

#include "spooler.h"

#include <QString>

#include <cstdint>

// How Windows' print spooler is read (spooler_windows.cpp), as plain values: what it
// says of a job and of its printer, put into the same report the other spoolers
// give, with their reasons as the IPP keywords those use ("media-empty",
// "offline-report", "paused"), so that the same words say them.
namespace printing::spooler::windows {

// What one look at the queue found: JOB_INFO_2's Status and pStatus, and
// PRINTER_INFO_2's Status and Attributes, as the spooler gives them.
struct Seen {
    bool jobInQueue = false;              // false: the job has left the queue (or was never found there)
    std::uint32_t jobStatus = 0;          // JOB_STATUS_* bits
    QString jobStatusText;                // what the port monitor or the driver last said of the job
    std::uint32_t printerStatus = 0;      // PRINTER_STATUS_* bits
    std::uint32_t printerAttributes = 0;  // PRINTER_ATTRIBUTE_* bits
};

// The job's and the printer's state and reasons in `report` as `seen` tells them.
// A job that has left the queue keeps the state it was last seen in, and one that
// left without a fault seen was printed: Windows takes a printed job out of the
// queue (unless it is told to keep printed documents). A job whose number is not
// known (report.job 0) keeps its state unknown: only its printer is read.
void read(const Seen& seen, JobReport& report);

// Where the job stands after `read`: true when it can no longer change by itself
// (printed, canceled, held, or on a printer paused or used offline), with
// report.outcome set; false while it may still print, outcome Printing. At the
// end of following (`lastLook`), a job still in the queue is told by
// afterFollowing, as the other spoolers' are: out of reach behind an offline
// printer, waiting behind a fault that stops it (out of paper, a door open, in
// error), printing otherwise.
bool settled(JobReport& report, bool lastLook);

// For the tests: from now on the spooler answers as a stopped print spooler service
// does (its printer list fails), or as it is.
void setServiceStopped(bool stopped);

}  // namespace printing::spooler::windows
