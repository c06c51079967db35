#include "window_module.h"

#include "window_entry.h"

#if defined(TESSOLARIO_WINDOW_MODULE)
#include "command_line.h"
#include "terminal.h"

#include <QString>

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#endif

namespace app {

#if defined(TESSOLARIO_WINDOW_MODULE)

using namespace Qt::Literals::StringLiterals;

namespace {

// Given by the build: the module's file name, and its folder relative to the
// installed program's (from the install's program folder to its library folder).
constexpr char kModuleName[] = TESSOLARIO_WINDOW_MODULE_NAME;
constexpr char kInstalledFolder[] = TESSOLARIO_WINDOW_MODULE_FOLDER;

QString shown(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

int cannotLoad(const QString& why)
{
    command_line::terminal::write(command_line::terminal::Stream::Error,
                                  u"Tessolario non può aprire la finestra né stampare su una stampante: "_s
                                  u"manca una sua parte, o non si può caricare.\n"_s +
                                      why + u"\nReinstallare il programma.\n"_s);
    return command_line::kExitFailed;
}

}  // namespace

int runWindowSide(int argc, char* argv[])
{
    // The program file itself, whatever name or link started it.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", error);
    if (error)
        return cannotLoad(u"La cartella del programma non si trova: "_s + QString::fromStdString(error.message()));
    const std::filesystem::path folder = program.parent_path();
    const std::filesystem::path places[] = {
        folder / kModuleName,
        (folder / kInstalledFolder / kModuleName).lexically_normal(),
    };
    const std::filesystem::path* module = nullptr;
    for (const std::filesystem::path& place : places) {
        if (std::filesystem::exists(place, error)) {
            module = &place;
            break;
        }
    }
    if (!module)
        return cannotLoad(u"Il file "_s + QString::fromLatin1(kModuleName) + u" non è né in "_s +
                          shown(places[0].parent_path()) + u" né in "_s + shown(places[1].parent_path()) + u'.');
    // A full name, so the loader searches nowhere; every symbol bound now, so a
    // module that does not fit fails here rather than half-way through a print.
    void* handle = dlopen(module->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return cannotLoad(QString::fromLocal8Bit(dlerror()));
    using Entry = int (*)(int, char*[]);
    const auto entry = reinterpret_cast<Entry>(dlsym(handle, kWindowEntryName));
    if (!entry)
        return cannotLoad(shown(*module) + u": "_s + QString::fromLocal8Bit(dlerror()));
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
