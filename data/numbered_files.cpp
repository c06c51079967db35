#include "numbered_files.h"

#include "text_lines.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

namespace data {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kLargestInput = qint64(64) << 20;
const QString kNotOrdinary = QStringLiteral("Non è un file ordinario.");

// A folder passes here and fails when it is opened, with the system's own reason.
bool ordinaryOrMissing(const QFileInfo& info)
{
    return !info.exists() || info.isFile() || info.isDir();
}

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
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b)
{
    std::error_code error;
    if (std::filesystem::exists(a, error) && std::filesystem::exists(b, error))
        return std::filesystem::equivalent(a, b, error);
    const std::filesystem::path landsA = std::filesystem::weakly_canonical(a, error);
    if (error)
        return false;
    const std::filesystem::path landsB = std::filesystem::weakly_canonical(b, error);
    return !error && landsA == landsB;
}

}  // namespace

struct NumberedFiles::Slot {
    QString absolutePath;  // fixed at open: a later change of the current folder moves nothing
    std::filesystem::path identity;

    // Input: the whole file, read in one go when it is opened; lines are cut from it.
    bool input = false;
    LineReader reader;

    // Output: every line gathers here and goes to disk when the number is closed, since
    // the file's form (one byte a character, or UTF-8) is known only once all its lines are.
    std::unique_ptr<QFileDevice> output;
    LineWriter writer;
    // Rewritten in place, because no temporary file could be made beside it; `created`
    // when the open made the file, which a discard then removes again.
    bool inPlace = false;
    bool created = false;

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

    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
    // Only an ordinary file has an end to read to: a device such as /dev/zero would be
    // read until memory runs out, and opening a pipe waits for a writer that may never come.
    if (!ordinaryOrMissing(info))
        return readFailure(shown, kNotOrdinary);
    // A file is held whole while its number is open. A data file is a few hundred
    // bytes: anything past this is a file chosen by mistake (a film, a disk image),
    // which would otherwise take all the memory there is.
    if (info.size() > kLargestInput)
        return readFailure(shown, u"Il file è troppo grande per essere un file di dati (più di 64 MB)."_s);
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return readFailure(shown, file.errorString());
    QByteArray bytes;
    if (Outcome read = readWhole(file, shown, bytes); !read)
        return read;

    slot->absolutePath = info.absoluteFilePath();
    slot->identity = info.filesystemAbsoluteFilePath();
    slot->input = true;
    slot->reader = LineReader(std::move(bytes));
    return Outcome::success();
}

Outcome NumberedFiles::openOutput(int number, const QString& path)
{
    Slot* slot = nullptr;
    if (Outcome freed = release(number, slot); !freed)
        return freed;

    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
    const std::filesystem::path identity = info.filesystemAbsoluteFilePath();
    for (int other = 1; other <= kCount; ++other) {
        if (other != number && isOpen(other) && sameFile(find(other)->identity, identity))
            return Outcome::sameFile(writeFailure(shown, u"Il file è già aperto."_s).message);
    }

    // The finished file replaces the target, so a device or a pipe would be
    // swapped for an ordinary file: only ordinary files are written.
    if (!ordinaryOrMissing(info))
        return writeFailure(shown, kNotOrdinary);

    // Unbuffered, with our own buffer: QSaveFile's own flush on commit can cut the
    // file without a word, and a short write there loses the system's reason.
    auto atomic = std::make_unique<QSaveFile>(info.absoluteFilePath());
    slot->absolutePath = info.absoluteFilePath();
    slot->identity = identity;
    if (atomic->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        slot->output = std::move(atomic);
        return Outcome::success();
    }
    // No temporary file beside the target: a folder shared read-only with a data file
    // that this user may write, or a name so long that the temporary name does not fit.
    const Outcome opened = openInPlace(*slot);
    if (!opened)
        *slot = Slot{};
    return opened;
}

Outcome NumberedFiles::openInPlace(Slot& slot)
{
    // Appending empties nothing yet: the file is emptied only when the whole text is
    // ready. When even this fails, its reason is the system's real one.
    const bool existed = QFileInfo::exists(slot.absolutePath);
    auto inPlace = std::make_unique<QFile>(slot.absolutePath);
    if (!inPlace->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return writeFailure(slot.shownPath(), inPlace->errorString());
    slot.output = std::move(inPlace);
    slot.inPlace = true;
    slot.created = !existed;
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

Outcome NumberedFiles::readLine(int number, QString& line)
{
    Slot* slot = find(number);
    if (!slot || !slot->input)
        return notOpen(number, u"in lettura"_s);
    if (slot->reader.atEnd())
        return readFailure(slot->shownPath(), u"Il file è finito."_s);
    line = slot->reader.readLine();
    return Outcome::success();
}

Outcome NumberedFiles::writeLine(int number, const QString& line)
{
    Slot* slot = find(number);
    if (!slot || !slot->output)
        return notOpen(number, u"in scrittura"_s);
    slot->writer.writeLine(line);
    return Outcome::success();
}

Outcome NumberedFiles::writePending(Slot& slot)
{
    // In place, the old text goes only now, with the new one ready to take its place.
    if (slot.inPlace && !slot.output->resize(0))
        return writeFailure(slot.shownPath(), slot.output->errorString());
    return writeWhole(*slot.output, slot.writer.bytes(), slot.shownPath());
}

Outcome NumberedFiles::close(int number)
{
    Slot* slot = find(number);
    if (!slot)
        return badNumber(number);
    Outcome outcome = Outcome::success();
    if (slot->output) {
        // Only a complete file replaces the target; otherwise the temporary file goes.
        outcome = writePending(*slot);
        if (outcome && !slot->inPlace && !static_cast<QSaveFile&>(*slot->output).commit()) {
            // Written whole, but it could not take the target's place: on Linux the
            // temporary file gets a name beside the target first, which a target name
            // of 249 bytes or more leaves no room for. The target is rewritten instead.
            slot->output.reset();
            outcome = openInPlace(*slot);
            if (outcome)
                outcome = writePending(*slot);
        }
        if (slot->inPlace) {
            slot->output->close();
            if (outcome && slot->output->error() != QFileDevice::NoError)
                outcome = writeFailure(slot->shownPath(), slot->output->errorString());
        }
    }
    *slot = Slot{};
    return outcome;
}

void NumberedFiles::discard(int number)
{
    Slot* slot = find(number);
    if (!slot)
        return;
    // Nothing has reached the file yet: in place it is as it was, or gone again when
    // this open made it.
    if (slot->output && slot->inPlace && slot->created) {
        slot->output->close();
        QFile::remove(slot->absolutePath);
    }
    *slot = Slot{};  // an uncommitted QSaveFile removes its temporary file
}

void NumberedFiles::closeAll()
{
    for (int number = 1; number <= kCount; ++number)
        (void)close(number);  // closing at the end: nobody is left to be told
}

}  // namespace data
