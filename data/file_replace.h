#pragma once

#include "outcome.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QFile;

namespace data {

// Files read and written whole, so that a file is at every moment either what it
// was or what it becomes: never empty, never half written, whatever ends the
// program (a kill, a full disk) and whoever reads it meanwhile.
//
// Every failure says which file and why, in the form of readFailure and
// writeFailure (text_lines.h): "Impossibile scrivere il file:", the file with
// native separators, the system's reason. The system calls behind this live in one
// place per platform (file_replace_posix.cpp, file_replace_windows.cpp).

// A file that cannot be replaced because its folder takes no new file (shared
// read-only with a data file this user may write): refuse, or rewrite the file itself.
enum class InPlace { Never, WhenFolderRefuses };

// `bytes` become the file `path` in one step. They are written to a new file
// beside it that only this user can read while they are written (created
// exclusively, never through a link); once they are all in it, it gets the group and
// the mode of the file it replaces (or the mode a new file gets), then it is flushed
// to the disk and renamed over the file: a program ended at any moment leaves the old
// file or the new, each with its rights.
// A link to the file that this user made is followed; one that another user planted
// is not. The temporary file's name is short whatever the target's, so every name
// the system allows can be written. What saves ended half-way left in that folder
// (clearLeftovers) goes first.
//
// In place, where allowed and needed, the file is locked against the program's
// readers and other writers (one that holds it past a moment is said: "Il file è in
// uso da un altro programma.", and nothing is written), the room for a longer text
// is reserved before anything is written, the new text goes over the old in one
// write from the start, a shorter one followed by empty lines to the old length,
// and the file is then cut to its length: killed between the two, the file holds
// the whole new text and empty lines, and nothing of the old one.
//
// On failure the old file is as it was and no new file is left. Only an ordinary
// file, or none, is replaced.
//
// On Windows the temporary file is made with the target's access list and attributes,
// which the replace (ReplaceFileW) keeps too; a file that another program holds open
// for a moment (a virus scanner, the search indexer) is waited for, up to about two
// seconds, before the save says it is in use.
Outcome replaceFile(const QString& path, QByteArrayView bytes, InPlace inPlace = InPlace::Never);

// What replaceFile would meet at `path` before it writes anything: success when a
// file can be put there (or, with InPlace::WhenFolderRefuses, rewritten there),
// otherwise the reason. Changes nothing and leaves nothing behind.
Outcome checkReplaceable(const QString& path, InPlace inPlace = InPlace::Never);

// `path` opened for reading into `file`, which the caller reads and closes: only an
// ordinary file whose size, as the file system reports it, is at most `limit` bytes
// (files of /proc report 0 and never end: the caller holds the limit for what it
// reads), and a pipe or a device put in the file's place is refused without waiting
// on it. A rewrite in place that is under way is waited for, briefly; none starts
// while `file` is open.
Outcome openForReading(const QString& path, qint64 limit, QFile& file);

// Whether `a` and `b` name one file that exists, by whatever path: links, hard links,
// "./" and ".." alike. The system's own identity of the file decides: its device and
// inode, or on Windows the volume's serial number and the file's index. False when
// either names nothing.
bool sameExistingFile(const QString& a, const QString& b);

// Whether this user may create a file in `folder`, asked of the file system itself
// (access lists, read-only mounts and an administrator's rights included). Nothing
// is left behind, even if the program is killed while it asks.
bool mayCreateFileIn(const QString& folder);

// Removes what replaceFile leaves behind when the program is ended in the middle of
// a save: in `folder`, files of its temporary names that belong to this user and
// whose program is no longer running. Never any other file.
void clearLeftovers(const QString& folder);

#if defined(Q_OS_WIN)
// The moments of a save on Windows at which a test ends the program, as a crash or a
// kill would: each is reached once the step it names is done. A watcher, when one is
// set, is told of each as it is reached; the program sets none.
enum class SaveStep {
    TemporaryCreated,  // the temporary file beside the target is made, empty
    TemporaryWritten,  // the new text is in it
    TemporaryFlushed,  // on the disk and closed, not yet in the target's place
    Replaced,          // in the target's place
    Locked,            // in place: the target is open and locked against the program's readers
    Reserved,          // in place: room for a longer text is there, the old text untouched
    Written,           // in place: the new text is over the old one, padded to its length
    Cut,               // in place: the padding is cut away
};
using SaveStepWatcher = void (*)(SaveStep step);
void watchSaveSteps(SaveStepWatcher watcher);
#endif

}  // namespace data
