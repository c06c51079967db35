#pragma once

#include "outcome.h"
#include "text_lines.h"

#include <QString>

#include <array>
#include <memory>

namespace data {

// Sequential text files addressed by a small number (1 and 2), as the program
// has always used them: the files on disk under the line rules of LineReader and
// LineWriter (text_lines.h).
// - every open closes its number first; closing a number that is not open does nothing;
// - input reads lines ended by CR LF or by a CR alone (a lone LF stays in the line),
//   a last line without terminator is read whole;
// - output writes each line followed by CR LF, one byte a character in Windows-1252; a
//   file with a character that code page cannot hold is written whole as UTF-8 after a
//   byte-order mark instead, and input reads a file with that mark as UTF-8;
// - a CR inside a value is never written: it would split the value's line;
// - only ordinary files are read or written, and none past 64 MB is read;
// - opening a file for output while the same file is open under the other number fails
//   (Outcome::Kind::SameFile), whatever form of the path names it.
// Output replaces the target in one step when the number is closed (replaceFile,
// file_replace.h), so a failed or interrupted write never leaves half a file; where
// the folder takes no new file but the file may be written, it is rewritten in place
// so that it still reads as the old text or the new. discard() drops an output that
// must not land.
// An input is read a block at a time, an output is held whole until it is closed,
// and no input is read past this: a data file is a few hundred bytes, anything
// larger is a file chosen by mistake (a film, a disk image).
inline constexpr qint64 kLargestDataFile = qint64(64) << 20;

class NumberedFiles {
public:
    static constexpr int kCount = 2;

    NumberedFiles();
    ~NumberedFiles();  // drops any output still open: it never lands half-written
    NumberedFiles(const NumberedFiles&) = delete;
    NumberedFiles& operator=(const NumberedFiles&) = delete;

    Outcome openInput(int number, const QString& path);
    Outcome openOutput(int number, const QString& path);

    bool isOpen(int number) const;
    bool atEnd(int number) const;  // input: no character left to read
    // Input: the next line, of which no more than `keep` characters are kept (LineReader).
    Outcome readLine(int number, QString& line, int keep = LineReader::kWhole);
    Outcome writeLine(int number, const QString& line);  // output

    Outcome close(int number);  // output: replaces the target with what was written
    void discard(int number);   // output: drops what was written, the target stays as it was
    void closeAll();            // closes every number, as close() does

private:
    struct Slot;
    Slot* find(int number);  // null for a number outside 1 to kCount
    const Slot* find(int number) const;
    Outcome release(int number, Slot*& slot);  // finds the number and closes it for a new open

    std::array<std::unique_ptr<Slot>, kCount> m_slots;
};

}  // namespace data
