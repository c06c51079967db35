#pragma once

#include "spooler.h"

#include <functional>

namespace app {

// Runs `work` on a thread of its own while this thread's event loop goes on, so
// the window repaints and takes events while the spooler is asked; returns once
// the work is done. The work must be bounded in time, and must not touch widgets.
// The caller keeps its commands from starting meanwhile (the window's busy flag).
void keepResponsiveWhile(const std::function<void()>& work);

// The spooler's probe, with the window kept responsive while it waits.
printing::spooler::Presence probeResponsively();

}  // namespace app
