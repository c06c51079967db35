#pragma once

#include "outcome.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

class QIODevice;

namespace data {

// The lines of a data file, read from an open device a block at a time:
// - a line ends at CR LF or at a CR alone (a lone LF stays in the line), and a last
//   line without terminator is read whole;
// - one byte a character in Windows-1252, unless the file begins with the UTF-8
//   byte-order mark: then UTF-8 after it;
// - of a line no more is kept than the caller asks for: the rest is read past, not
//   held, so a file of one long line costs a block of memory, not the line;
// - no more than `limit` bytes are read: more is refused as too large for a data
//   file, and a read the device fails is refused with its reason.
class LineReader {
public:
    static constexpr int kWhole = -1;  // the whole line is kept

    LineReader() = default;
    explicit LineReader(QByteArray bytes);  // bytes held in memory: read without fail
    // `device` open for reading; `shownPath` names it in a failure.
    LineReader(QIODevice& device, QString shownPath, qint64 limit);

    // Nothing left to read (false while a failure waits to be said by readLine).
    bool atEnd();
    // The next line, an empty text once atEnd(); or why it cannot be read. Of a line
    // longer than `keep` characters the first `keep` are kept, and a character of two
    // code units (an emoji) whole or not at all: half of one no file can hold.
    Outcome readLine(QString& line, int keep = kWhole);
    // The next line whole, for bytes held in memory.
    QString readLine();

private:
    void start();  // reads past the byte-order mark, once
    bool fill();   // more bytes into the block: false at the end, or on a failure

    QIODevice* m_device = nullptr;  // null: the bytes in memory are all there is
    QString m_shownPath;
    qint64 m_limit = 0;
    qint64 m_read = 0;
    QByteArray m_block;
    qsizetype m_position = 0;
    bool m_started = false;
    bool m_utf8 = false;
    Outcome m_failure;  // the first failure, said from then on
};

// Lines gathered into a data file's bytes, each followed by CR LF. One byte a
// character in Windows-1252 as long as every line fits the code page; the first that
// does not turns the whole file into UTF-8 after a byte-order mark. A CR inside a line
// is dropped: it would split the line in two.
class LineWriter {
public:
    void writeLine(QStringView line);
    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    bool m_utf8 = false;
};

// `text` followed by empty lines up to `size` bytes: a CR alone first for an odd
// length, then CR LF each. After a data file's lines they are read as lines of no
// value, so they can take the place of old bytes that must not be read with the new
// text, or of bytes a file grows by before its new text is written.
QByteArray paddedWithEmptyLines(QByteArrayView text, qsizetype size);

// The messages of a read or a write that failed: the file as the user knows it
// (`shownPath`, native separators) and the system's reason.
Outcome readFailure(const QString& shownPath, const QString& reason);
Outcome writeFailure(const QString& shownPath, const QString& reason);

// What is left to read on an open `device`, whole, at most `limit` bytes: more is
// refused as too large for a data file, whatever size the device reported.
Outcome readWhole(QIODevice& device, const QString& shownPath, qint64 limit, QByteArray& bytes);
// `bytes` written whole to an open `device`; a failure carries the device's reason.
Outcome writeWhole(QIODevice& device, const QString& shownPath, QByteArrayView bytes);

// Why a file is refused: it is no ordinary file (a folder, a device, a pipe); it
// holds more than `limit` bytes, more than any data file; another program (or another
// copy of this one) holds it, still after a while.
QString notOrdinaryReason();
QString tooLargeReason(qint64 limit);
QString inUseReason();

}  // namespace data
