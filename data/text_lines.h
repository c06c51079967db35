#pragma once

#include "outcome.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

class QIODevice;

namespace data {

// The lines of a data file's bytes:
// - a line ends at CR LF or at a CR alone (a lone LF stays in the line), and a last
//   line without terminator is read whole;
// - one byte a character in Windows-1252, unless the bytes begin with the UTF-8
//   byte-order mark: then UTF-8 after it.
class LineReader {
public:
    LineReader() = default;
    explicit LineReader(QByteArray bytes);

    bool atEnd() const { return m_position >= m_bytes.size(); }
    QString readLine();  // an empty text once atEnd()

private:
    QByteArray m_bytes;
    qsizetype m_position = 0;
    bool m_utf8 = false;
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
// holds more than `limit` bytes, more than any data file.
QString notOrdinaryReason();
QString tooLargeReason(qint64 limit);

}  // namespace data
