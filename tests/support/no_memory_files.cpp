// Loaded ahead of the program (LD_PRELOAD), this stands for a kernel older than
// files in memory: memfd_create is not there.

#include <cerrno>

extern "C" int memfd_create(const char*, unsigned int)
{
    errno = ENOSYS;
    return -1;
}
