#pragma once

// The window's side of the program (window_entry.h), run from main(): called, where
// it is part of the program file, or else loaded first from the module the program
// file carries (window_module_bytes.h), copied into a file in memory; never from a
// file on disk, never found by a search (the library path, the current folder).
// Where the system cannot give such a file (no memfd_create, no /proc) or the module
// cannot be loaded, it is said in Italian on standard error, and the run ends with
// status 1 (nothing printed).
namespace app {

int runWindowSide(int argc, char* argv[]);

}  // namespace app
