#pragma once

// The window's side of the program (window_entry.h), run from main(): called, where
// it is part of the program file, or loaded first from its module. The module is
// taken only by its full name, from where the program file really lies, links
// resolved: beside it, as the build leaves it, or in the program's own library
// folder, as cmake --install puts it; never found by a search (the library path,
// the current folder). A module that is missing or cannot be loaded is said in
// Italian on standard error, and the run ends with status 1 (nothing printed).
namespace app {

int runWindowSide(int argc, char* argv[]);

}  // namespace app
