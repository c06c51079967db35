#include "numbered_files.h"

#include "file_replace.h"
#include "text_lines.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace data {

using namespace Qt::Literals::StringLiterals;

namespace {

// The program only ever uses numbers 1 and 2 in the right way; these say what went wrong
// if a caller does not.
Outcome badNumber(int number)
{
    return Outcome::failure(u"Numero di file non valido: %1."_s.arg(number));
}

Outcome notOpen(int number, const QString& forWhat)
{
    return Outcome::failure(u"Il file numero %1 non è aperto %2."_s.arg(number).arg(forWhat));
}

// Whether two absolute paths name the same file: a symlink, a hard link, "./" or
// "..", a different spelling of the same folder all count. A target that does not
// exist yet is where it would land once written, so two outputs of one new file
// are the same file too.
bool sameFile(const QString& a, const QString& b)
{
    if (sameExistingFile(a, b))
        return true;
    const std::filesystem::path pathA = QFileInfo(a).filesystemAbsoluteFilePath();
    const std::filesystem::path pathB = QFileInfo(b).filesystemAbsoluteFilePath();
    std::error_code error;
    if (std::filesystem::exists(pathA, error) && std::filesystem::exists(pathB, error))
        return false;  // two files, as the system tells them apart
    const std::filesystem::path landsA = std::filesystem::weakly_canonical(pathA, error);
    if (error)
        return false;
    const std::filesystem::path landsB = std::filesystem::weakly_canonical(pathB, error);
    return !error && landsA == landsB;
}

}  // namespace

struct NumberedFiles::Slot {
    QString absolutePath;  // fixed at open: a later change of the current folder moves nothing

    // Input: the file open, locked against a rewrite in place, read a block at a
    // time as its lines are asked for.
    bool input = false;
    std::unique_ptr<QFile> file;
    mutable LineReader reader;  // asking for the end reads on

    // Output: every line gathers here and replaces the file in one step when the number
    // is closed, since the file's form (one byte a character, or UTF-8) is known only
    // once all its lines are.
    bool output = false;
    LineWriter writer;

    QString shownPath() const { return QDir::toNativeSeparators(absolutePath); }
};

NumberedFiles::NumberedFiles()
{
    for (auto& slot : m_slots)
        slot = std::make_unique<Slot>();
}

NumberedFiles::~NumberedFiles()
{
    for (int number = 1; number <= kCount; ++number)
        discard(number);
}

NumberedFiles::Slot* NumberedFiles::find(int number)
{
    return number >= 1 && number <= kCount ? m_slots[number - 1].get() : nullptr;
}

const NumberedFiles::Slot* NumberedFiles::find(int number) const
{
    return number >= 1 && number <= kCount ? m_slots[number - 1].get() : nullptr;
}

Outcome NumberedFiles::release(int number, Slot*& slot)
{
    slot = find(number);
    if (!slot)
        return badNumber(number);
    return close(number);  // every open closes its number first
}

Outcome NumberedFiles::openInput(int number, const QString& path)
{
    Slot* slot = nullptr;
    if (Outcome freed = release(number, slot); !freed)
        return freed;

    // Only an ordinary file, and no more of it than a data file can be: a device
    // such as /dev/zero, a pipe, or a file of /proc that never ends is refused.
    const QFileInfo info(path);
    auto file = std::make_unique<QFile>();
    if (Outcome opened = openForReading(info.absoluteFilePath(), kLargestDataFile, *file); !opened)
        return opened;

    slot->absolutePath = info.absoluteFilePath();
    slot->input = true;
    slot->file = std::move(file);
    slot->reader = LineReader(*slot->file, slot->shownPath(), kLargestDataFile);
    return Outcome::success();
}

Outcome NumberedFiles::openOutput(int number, const QString& path)
{
    Slot* slot = nullptr;
    if (Outcome freed = release(number, slot); !freed)
        return freed;

    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
    for (int other = 1; other <= kCount; ++other) {
        if (other != number && isOpen(other) && sameFile(find(other)->absolutePath, info.absoluteFilePath()))
            return Outcome::sameFile(writeFailure(shown, u"Il file è già aperto."_s).message);
    }
    // What keeps the file from being written is said now, before anything is copied
    // to it: a device, a folder, a file or folder this user may not write. A folder
    // shared read-only with a data file this user may write has it rewritten in place.
    if (Outcome writable = checkReplaceable(info.absoluteFilePath(), InPlace::WhenFolderRefuses); !writable)
        return writable;

    slot->absolutePath = info.absoluteFilePath();
    slot->output = true;
    return Outcome::success();
}

bool NumberedFiles::isOpen(int number) const
{
    const Slot* slot = find(number);
    return slot && (slot->input || slot->output);
}

bool NumberedFiles::atEnd(int number) const
{
    const Slot* slot = find(number);
    return !slot || !slot->input || slot->reader.atEnd();
}

Outcome NumberedFiles::readLine(int number, QString& line, int keep)
{
    Slot* slot = find(number);
    if (!slot || !slot->input)
        return notOpen(number, u"in lettura"_s);
    if (slot->reader.atEnd())
        return readFailure(slot->shownPath(), u"Il file è finito."_s);
    return slot->reader.readLine(line, keep);
}

Outcome NumberedFiles::writeLine(int number, const QString& line)
{
    Slot* slot = find(number);
    if (!slot || !slot->output)
        return notOpen(number, u"in scrittura"_s);
    slot->writer.writeLine(line);
    return Outcome::success();
}

Outcome NumberedFiles::close(int number)
{
    Slot* slot = find(number);
    if (!slot)
        return badNumber(number);
    Outcome outcome = Outcome::success();
    if (slot->output)
        outcome = replaceFile(slot->absolutePath, slot->writer.bytes(), InPlace::WhenFolderRefuses);
    *slot = Slot{};
    return outcome;
}

void NumberedFiles::discard(int number)
{
    // Nothing has reached the disk before the close: the file stays as it was.
    if (Slot* slot = find(number))
        *slot = Slot{};
}

void NumberedFiles::closeAll()
{
    for (int number = 1; number <= kCount; ++number)
        (void)close(number);  // closing at the end: nobody is left to be told
}

}  // namespace data
