#pragma once

#include <cstddef>

// The window's module as the build made it, carried inside the program file: read
// only, in memory with the rest of the program, so there is no other file to lose
// or to change (window_module.h).
namespace app {

struct ModuleBytes {
    const unsigned char* data;
    std::size_t size;
};

ModuleBytes windowModuleBytes();

}  // namespace app
