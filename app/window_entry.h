#pragma once

#include <QtGlobal>

// The window's side of the program: the window, --print and the message box of a
// refused command line, all that needs Qt Widgets or Qt PrintSupport. Where Qt is a
// shared library this side is a module of its own, loaded only by the runs that need
// it, so that --pdf, help and version start without those libraries
// (window_module.h); elsewhere it is part of the program file.

#if defined(TESSOLARIO_WINDOW_MODULE)
#define TESSOLARIO_WINDOW_ENTRY Q_DECL_EXPORT
#else
#define TESSOLARIO_WINDOW_ENTRY
#endif

extern "C" {

// Runs what main()'s arguments ask of the window's side: the window (after the
// program has found a display for it), --print, or, for a command line the program
// refused and said on standard error, the same in a message box. Returns the exit
// status. Plain C types only: the program and the module share nothing else.
TESSOLARIO_WINDOW_ENTRY int tessolario_window_main(int argc, char* argv[]);
}

// The entry's name, as the program asks the module for it.
inline constexpr char kWindowEntryName[] = "tessolario_window_main";
