// The saves of the window, one process each, for the tests that end them half-way:
// under strace with a kill injected at one system call, killed at a random moment,
// stopped at a step of the save and killed there (Windows), or run against a reader.
//
//   data_saver memorizza TARGET                    annaBianchi() written to TARGET, as Salva does
//   data_saver carica SOURCE TARGET [SOURCE2]      SOURCE copied over TARGET, as Carica does
//   data_saver probe FOLDER                         whether a data file could be kept there
//   data_saver clear FOLDER                         what a later start clears away there
//   data_saver hold FILE SECONDS SHARING            (Windows) FILE held open for SECONDS, as a virus
//                                                   scanner holds it, sharing "read-write" or "nothing"
//
// Options before the command: --ordinary-user (root becomes uid 65534 first), --loop
// (the save again and again for ever, alternating with marioRossi() or with the
// second source), --pause-at STEP (Windows: at data::SaveStep number STEP the process
// says "pausa STEP" on its standard output and waits to be killed). Just before the
// first save the process asks the system about kMarker, so that a trace tells the
// start of the program from the save itself; "held" is said once a file is held.

#include "data_file.h"
#include "default_file.h"
#include "file_replace.h"
#include "numbered_files.h"
#include "sample_data.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <grp.h>
#include <unistd.h>
#endif

namespace {

#if !defined(Q_OS_WIN)
constexpr char kMarker[] = "/tessolario-data-saver-marker";
#endif

int fail(const data::Outcome& outcome)
{
    std::fprintf(stderr, "%s\n", outcome.message.toLocal8Bit().constData());
    return 1;
}

#if defined(Q_OS_WIN)
int g_pauseAt = -1;

// Reached a step of the save: at the one asked for, the test is told, and kills the
// process. Not killed within a minute, it ends with a status no save ends with.
void pauseAt(data::SaveStep step)
{
    if (int(step) != g_pauseAt)
        return;
    std::printf("pausa %d\n", g_pauseAt);
    std::fflush(stdout);
    Sleep(60000);
    std::_Exit(3);
}

// FILE open for `seconds`, letting others read and write it (as a virus scanner does)
// or letting nobody in, but never letting it be renamed or removed meanwhile.
int hold(const QString& file, int seconds, const QString& sharing)
{
    const DWORD share = sharing == QLatin1String("nothing") ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE;
    const HANDLE held = CreateFileW(reinterpret_cast<const wchar_t*>(file.utf16()), GENERIC_READ, share, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    if (held == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "cannot hold the file: %lu\n", GetLastError());
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    Sleep(DWORD(seconds) * 1000);
    CloseHandle(held);
    return 0;
}
#endif

}  // namespace

int main(int argc, char* argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const bool loop = args.removeAll(QStringLiteral("--loop")) > 0;
#if defined(Q_OS_WIN)
    if (const qsizetype at = args.indexOf(QStringLiteral("--pause-at")); at >= 0 && at + 1 < args.size()) {
        g_pauseAt = args[at + 1].toInt();
        args.remove(at, 2);
        data::watchSaveSteps(pauseAt);
    }
#else
    if (args.removeAll(QStringLiteral("--ordinary-user")) > 0 && ::geteuid() == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
            std::perror("ordinary user");
            return 2;
        }
    }
#endif
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: data_saver [--loop] [--ordinary-user] [--pause-at STEP] memorizza|carica|...\n");
        return 2;
    }
    const QString command = args[0];
    data::NumberedFiles files;
#if defined(Q_OS_WIN)
    if (command == QLatin1String("hold") && args.size() == 4)
        return hold(args[1], args[2].toInt(), args[3]);
#else
    (void)::access(kMarker, F_OK);  // where the save begins, for a trace
#endif

    if (command == QLatin1String("clear")) {
        data::clearLeftovers(args[1]);  // what a later start does
        return 0;
    }
    if (command == QLatin1String("probe")) {
        const data::DefaultDataFile place = data::locateDefaultDataFile(args[1], QStringLiteral("/nonexistent"));
        std::printf("%s\n", place.perUser ? "per-user" : "beside the program");
        return 0;
    }
    if (command == QLatin1String("memorizza")) {
        const data::PersonalData first = test_support::annaBianchi();
        const data::PersonalData second = test_support::marioRossi();
        for (bool again = true; again; again = loop) {
            for (const data::PersonalData* values : {&first, &second}) {
                if (const data::Outcome stored = data::MemorizzaDati(files, args[1], *values); !stored)
                    return fail(stored);
                if (!loop)
                    return 0;
            }
        }
    }
    if (command == QLatin1String("carica") && args.size() >= 3) {
        const QStringList sources = {args[1], args.value(3, args[1])};
        for (bool again = true; again; again = loop) {
            for (const QString& source : sources) {
                if (const data::Outcome copied = data::copyDataFile(files, source, args[2]); !copied)
                    return fail(copied);
                if (!loop)
                    return 0;
            }
        }
    }
    std::fprintf(stderr, "unknown command\n");
    return 2;
}
