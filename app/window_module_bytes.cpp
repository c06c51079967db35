#include "window_module_bytes.h"

// The assembler puts the module's file, as the build gives it, into the program's
// read-only data, between two labels of the program's own (hidden: they are no
// symbols for any library to bind to).
asm(R"(
    .pushsection .rodata.tessolario_window_module, "a", @progbits
    .balign 64
    .globl tessolario_window_module_begin
    .hidden tessolario_window_module_begin
    .type tessolario_window_module_begin, @object
tessolario_window_module_begin:
    .incbin ")" TESSOLARIO_WINDOW_MODULE_BYTES R"("
    .globl tessolario_window_module_end
    .hidden tessolario_window_module_end
tessolario_window_module_end:
    .size tessolario_window_module_begin, tessolario_window_module_end - tessolario_window_module_begin
    .popsection
)");

extern "C" const unsigned char tessolario_window_module_begin[];
extern "C" const unsigned char tessolario_window_module_end[];

namespace app {

ModuleBytes windowModuleBytes()
{
    return {tessolario_window_module_begin,
            static_cast<std::size_t>(tessolario_window_module_end - tessolario_window_module_begin)};
}

}  // namespace app
