#pragma once

#include <csignal>

namespace data {

// A write past the limit set on the size of a process's files (`ulimit -f`) ends the
// process at once, with no word, unless the process ignores the signal the system
// sends it for that: the write then fails with "File troppo grande", the save says
// so and the old file stays as it was. The program ignores it as it starts; anything
// that runs the program's saves in a process of its own does the same.
inline void failWritesPastSizeLimit()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

}  // namespace data
