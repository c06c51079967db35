#pragma once

#include "outcome.h"

#include <QString>

namespace data {

inline constexpr char kDefaultFileName[] = "Tessola.ini";

// Where this user's default data file lives, and what start-up reads.
struct DefaultDataFile {
    // FileDefault: read at start-up, rewritten by every save, replaced by every load.
    QString path;
    // The file start-up reads into the window: `path` when it exists; while this
    // user has no file of their own yet, the copy an administrator left beside
    // the program; empty when there is neither (the welcome message).
    QString startUpFile;
    // True when `path` is in this user's own data folder, not beside the program.
    bool perUser = false;
};

// Decides FileDefault. Beside the program (`programFolder`) when this user can
// keep the file there: it exists and may be written, or it is missing and the
// folder may be written. Otherwise (a program installed for every user) in
// `userFolder`, this user's data folder for the program; an empty `userFolder`
// leaves the file beside the program, as there is no better place. Creates nothing.
DefaultDataFile locateDefaultDataFile(const QString& programFolder, const QString& userFolder);

// Makes the folder that is to hold `file`, when it is missing.
Outcome makeFolderFor(const QString& file);

}  // namespace data
