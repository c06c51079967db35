// The saves of the window, one process each, for the tests that end them half-way:
// under strace with a kill injected at one system call, killed at a random moment,
// or run against a reader.
//
//   data_saver memorizza TARGET                    annaBianchi() written to TARGET, as Salva does
//   data_saver carica SOURCE TARGET [SOURCE2]      SOURCE copied over TARGET, as Carica does
//   data_saver probe FOLDER                         whether a data file could be kept there
//   data_saver clear FOLDER                         what a later start clears away there
//
// Options before the command: --ordinary-user (root becomes uid 65534 first), --loop
// (the save again and again for ever, alternating with marioRossi() or with the
// second source). Just before the first save the process asks the system about
// kMarker, so that a trace tells the start of the program from the save itself.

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
#include <cstring>

#include <grp.h>
#include <unistd.h>

namespace {

constexpr char kMarker[] = "/tessolario-data-saver-marker";

int fail(const data::Outcome& outcome)
{
    std::fprintf(stderr, "%s\n", outcome.message.toLocal8Bit().constData());
    return 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const bool loop = args.removeAll(QStringLiteral("--loop")) > 0;
    if (args.removeAll(QStringLiteral("--ordinary-user")) > 0 && ::geteuid() == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
            std::perror("ordinary user");
            return 2;
        }
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: data_saver [--loop] [--ordinary-user] memorizza|carica|probe ...\n");
        return 2;
    }
    const QString command = args[0];
    data::NumberedFiles files;
    (void)::access(kMarker, F_OK);  // where the save begins, for a trace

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
