#include "window_module.h"

#include "window_entry.h"

#if defined(TESSOLARIO_WINDOW_MODULE)
#include "command_line.h"
#include "system_reason.h"
#include "terminal.h"
#include "window_module_bytes.h"

#include <QString>

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#endif

namespace app {

#if defined(TESSOLARIO_WINDOW_MODULE)

using namespace Qt::Literals::StringLiterals;

namespace {

int cannotLoad(const QString& why)
{
    command_line::terminal::write(command_line::terminal::Stream::Error,
                                  u"Tessolario non può aprire la finestra né stampare su una stampante: "_s
                                  u"non riesce a caricare una sua parte.\n"_s +
                                      why + u'\n');
    return command_line::kExitFailed;
}

// The whole of `bytes` into `fd`, or the system's error number.
int writeAll(int fd, ModuleBytes bytes)
{
    std::size_t done = 0;
    while (done < bytes.size) {
        const ssize_t written = ::write(fd, bytes.data + done, bytes.size - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return written < 0 ? errno : EIO;
        done += static_cast<std::size_t>(written);
    }
    return 0;
}

}  // namespace

int runWindowSide(int argc, char* argv[])
{
    // The module is copied from the program file into a file that lives in memory
    // only and has no name in any folder, and loaded from there: nothing is written
    // to a disk, nothing is looked for by name, and the copy goes when the process
    // ends. The loader opens it through the process's own list of open files.
    const int fd = ::memfd_create("tessolario-window", MFD_CLOEXEC);
    if (fd < 0)
        return cannotLoad(u"Il sistema non permette di creare un file in memoria (memfd_create): "_s +
                          data::systemReason(errno) + u'.');
    if (const int error = writeAll(fd, windowModuleBytes())) {
        ::close(fd);
        return cannotLoad(u"Non si può scrivere nel file in memoria: "_s + data::systemReason(error) + u'.');
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    // Every symbol bound now, so a module that does not fit fails here rather than
    // half-way through a print.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const QString notLoaded = handle ? QString() : QString::fromLocal8Bit(::dlerror());
    const bool procShown = handle || ::access(path.c_str(), F_OK) == 0;
    ::close(fd);  // the loader keeps what it mapped
    if (!procShown)
        return cannotLoad(u"Il sistema non mostra i file aperti del programma in /proc/self/fd "_s
                          u"(/proc manca o non è montato)."_s);
    if (!handle)
        return cannotLoad(notLoaded + u"\nReinstallare il programma."_s);
    using Entry = int (*)(int, char*[]);
    const auto entry = reinterpret_cast<Entry>(::dlsym(handle, kWindowEntryName));
    if (!entry)
        return cannotLoad(QString::fromLocal8Bit(::dlerror()) + u"\nReinstallare il programma."_s);
    // Never unloaded: the window's objects live until the process ends.
    return entry(argc, argv);
}

#else

int runWindowSide(int argc, char* argv[])
{
    return tessolario_window_main(argc, argv);
}

#endif

}  // namespace app
