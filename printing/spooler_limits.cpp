#include "spooler.h"

#include <atomic>

// The time limits in force, the same for every spooler: read by the threads that
// ask the spooler, set by the tests.
namespace printing::spooler {

namespace {

std::atomic<qint64> g_answerWithin{TimeLimits{}.answerWithin.count()};
std::atomic<qint64> g_followFor{TimeLimits{}.followFor.count()};

}  // namespace

TimeLimits timeLimits()
{
    return {std::chrono::milliseconds(g_answerWithin.load()), std::chrono::milliseconds(g_followFor.load())};
}

void setTimeLimits(const TimeLimits& limits)
{
    g_answerWithin = limits.answerWithin.count();
    g_followFor = limits.followFor.count();
}

}  // namespace printing::spooler
