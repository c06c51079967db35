#include "text_lines.h"

#include "windows1252.h"

#include <QFileDevice>
#include <QIODevice>
#include <QStringDecoder>

#include <limits>

namespace data {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QChar kBreak = u'\r';  // a line break in a message box
// A data file that holds a character Windows-1252 has no byte for is UTF-8 after this mark.
const QByteArray kUtf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");

// A line of a UTF-8 file. The file's own mark was taken off already: a mark that
// begins a line belongs to the value (QString::fromUtf8 would drop it).
QString fromUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

// A read of a file may end early with an error only the file tells of.
bool fileFailed(const QIODevice& device)
{
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    return file && file->error() != QFileDevice::NoError;
}

}  // namespace

LineReader::LineReader(QByteArray bytes) : m_block(std::move(bytes)) {}

LineReader::LineReader(QIODevice& device, QString shownPath, qint64 limit)
    : m_device(&device), m_shownPath(std::move(shownPath)), m_limit(limit)
{
}

bool LineReader::fill()
{
    if (!m_device || !m_failure)
        return false;
    // What was read already goes; what is left of the block stays before the new bytes.
    m_block.remove(0, m_position);
    m_position = 0;
    constexpr qsizetype kBlock = 64 * 1024;
    const qsizetype at = m_block.size();
    m_block.resize(at + kBlock);
    // read() says -1 when the device fails, and 0 at its end.
    const qint64 got = m_device->read(m_block.data() + at, kBlock);
    if (got < 0 || fileFailed(*m_device)) {
        m_block.resize(at);
        m_failure = readFailure(m_shownPath, m_device->errorString());
        return false;
    }
    m_block.resize(at + qsizetype(got));
    m_read += got;
    if (m_read > m_limit) {
        m_failure = readFailure(m_shownPath, tooLargeReason(m_limit));
        return false;
    }
    return got > 0;
}

void LineReader::start()
{
    if (m_started)
        return;
    m_started = true;
    while (m_block.size() - m_position < kUtf8Mark.size() && fill()) {
    }
    m_utf8 = QByteArrayView(m_block).sliced(m_position).startsWith(kUtf8Mark);
    if (m_utf8)
        m_position += kUtf8Mark.size();
}

bool LineReader::atEnd()
{
    start();
    if (!m_failure)
        return false;
    return m_position >= m_block.size() && !fill() && m_failure;
}

Outcome LineReader::readLine(QString& line, int keep)
{
    start();
    // Enough bytes for one character past the ones kept, so that a cut can tell a
    // character of two code units; four bytes a character at most in UTF-8.
    const qsizetype room = keep < 0    ? std::numeric_limits<qsizetype>::max()
                           : keep == 0 ? 0
                                       : (qsizetype(keep) + 1) * (m_utf8 ? 4 : 1);
    QByteArray kept;
    for (;;) {
        if (m_position >= m_block.size() && !fill())
            break;  // the end, or a failure
        // A line ends at CR LF or at a CR alone; a lone LF is part of the line.
        const qsizetype cr = m_block.indexOf('\r', m_position);
        const qsizetype end = cr < 0 ? m_block.size() : cr;
        kept.append(m_block.constData() + m_position, qMin(end - m_position, room - kept.size()));
        m_position = end;
        if (cr >= 0) {
            ++m_position;
            if (m_position < m_block.size() || fill()) {
                if (m_block[m_position] == '\n')
                    ++m_position;
            }
            break;
        }
    }
    if (!m_failure)
        return m_failure;
    QString text = m_utf8 ? fromUtf8(kept) : fromWindows1252(kept);
    if (keep >= 0 && text.size() > keep) {
        const bool splits = keep > 0 && text[keep - 1].isHighSurrogate() && text[keep].isLowSurrogate();
        text.truncate(splits ? keep - 1 : keep);
    }
    line = std::move(text);
    return Outcome::success();
}

QString LineReader::readLine()
{
    QString line;
    (void)readLine(line);  // bytes in memory read without fail
    return line;
}

void LineWriter::writeLine(QStringView line)
{
    // A CR inside a value would end its line early and shift every later line of the
    // file; whatever a caller hands in, the file keeps one line for each value.
    QString value = line.toString();
    value.remove(u'\r');
    // One byte a character as long as every line fits the code page, so the files of
    // older installations come out byte for byte as they always have. The first line
    // that does not fit turns the whole file into UTF-8 after a byte-order mark: the
    // lines so far read back from their bytes unchanged, since they all fitted.
    if (!m_utf8 && !fitsWindows1252(value)) {
        m_bytes = kUtf8Mark + fromWindows1252(m_bytes).toUtf8();
        m_utf8 = true;
    }
    m_bytes += m_utf8 ? value.toUtf8() : toWindows1252(value);
    m_bytes += "\r\n";
}

QByteArray paddedWithEmptyLines(QByteArrayView text, qsizetype size)
{
    QByteArray padded = text.toByteArray();
    const qsizetype missing = size - padded.size();
    if (missing <= 0)
        return padded;
    if (missing % 2 != 0)
        padded += '\r';
    padded += QByteArray("\r\n").repeated(missing / 2);
    return padded;
}

QString notOrdinaryReason()
{
    return u"Non è un file ordinario."_s;
}

QString tooLargeReason(qint64 limit)
{
    return u"Il file è troppo grande per essere un file di dati (più di %1 MB)."_s.arg(limit >> 20);
}

QString inUseReason()
{
    return u"Il file è in uso da un altro programma."_s;
}

Outcome readFailure(const QString& shownPath, const QString& reason)
{
    return Outcome::failure(u"Impossibile leggere il file:"_s + kBreak + shownPath + kBreak + reason);
}

Outcome writeFailure(const QString& shownPath, const QString& reason)
{
    return Outcome::failure(u"Impossibile scrivere il file:"_s + kBreak + shownPath + kBreak + reason);
}

Outcome readWhole(QIODevice& device, const QString& shownPath, qint64 limit, QByteArray& bytes)
{
    // read() says -1 when the device fails, and 0 at its end.
    constexpr qsizetype kBlock = 64 * 1024;
    QByteArray read;
    read.reserve(qMin(device.bytesAvailable(), limit) + kBlock);  // a file in one block, and its end
    for (;;) {
        const qsizetype at = read.size();
        if (at > limit)
            return readFailure(shownPath, tooLargeReason(limit));
        read.resize(at + kBlock);
        const qint64 got = device.read(read.data() + at, kBlock);
        if (got < 0 || fileFailed(device))
            return readFailure(shownPath, device.errorString());
        read.resize(at + got);
        if (got == 0)
            break;
    }
    bytes = std::move(read);
    return Outcome::success();
}

Outcome writeWhole(QIODevice& device, const QString& shownPath, QByteArrayView bytes)
{
    // A short write is tried again for the rest: the full disk or the size limit that
    // cut it then refuses outright, with its own reason.
    while (!bytes.isEmpty()) {
        const qint64 written = device.write(bytes.data(), bytes.size());
        if (written <= 0)
            return writeFailure(shownPath, device.errorString());
        bytes = bytes.sliced(written);
    }
    return Outcome::success();
}

}  // namespace data
