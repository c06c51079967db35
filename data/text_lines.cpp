#include "text_lines.h"

#include "windows1252.h"

#include <QFileDevice>
#include <QIODevice>
#include <QStringDecoder>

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

LineReader::LineReader(QByteArray bytes)
    : m_bytes(std::move(bytes)),
      m_utf8(m_bytes.startsWith(kUtf8Mark))
{
    m_position = m_utf8 ? kUtf8Mark.size() : 0;
}

QString LineReader::readLine()
{
    if (atEnd())
        return {};
    // A line ends at CR LF or at a CR alone; a lone LF is part of the line.
    const qsizetype start = m_position;
    qsizetype end = m_bytes.indexOf('\r', start);
    if (end < 0) {
        end = m_bytes.size();
        m_position = end;
    } else {
        m_position = end + 1;
        if (m_position < m_bytes.size() && m_bytes[m_position] == '\n')
            ++m_position;
    }
    const QByteArrayView raw = QByteArrayView(m_bytes).sliced(start, end - start);
    return m_utf8 ? fromUtf8(raw) : fromWindows1252(raw);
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

QString notOrdinaryReason()
{
    return u"Non è un file ordinario."_s;
}

QString tooLargeReason(qint64 limit)
{
    return u"Il file è troppo grande per essere un file di dati (più di %1 MB)."_s.arg(limit >> 20);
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
