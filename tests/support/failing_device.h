#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <algorithm>
#include <limits>

// A device that lets `room` bytes through, then fails every read or write with
// `reason`, as a full disk or a failing drive does. `chunk` caps what one call moves:
// a short write, after which a writer must ask again for the rest. Reads come from
// `content`; what was written is in `written`.
class FailingDevice final : public QIODevice {
public:
    static constexpr qint64 kUnlimited = std::numeric_limits<qint64>::max();

    explicit FailingDevice(qint64 room, qint64 chunk = kUnlimited, QByteArray content = {})
        : m_room(room), m_chunk(chunk), m_content(std::move(content))
    {
    }

    const QString reason = QStringLiteral("Spazio esaurito sul dispositivo di prova");
    QByteArray written;

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 left = m_content.size() - m_read;
        if (left == 0)
            return 0;
        const qint64 moved = take(std::min(maxSize, left));
        if (moved < 0)
            return -1;
        std::copy_n(m_content.constData() + m_read, moved, data);
        m_read += moved;
        return moved;
    }

    qint64 writeData(const char* data, qint64 size) override
    {
        const qint64 moved = take(size);
        if (moved < 0)
            return -1;
        written.append(data, moved);
        return moved;
    }

private:
    // How much of `wanted` one call moves; -1 once the room is used up.
    qint64 take(qint64 wanted)
    {
        if (m_room <= 0) {
            setErrorString(reason);
            return -1;
        }
        const qint64 moved = std::min({wanted, m_chunk, m_room});
        m_room -= moved;
        return moved;
    }

    qint64 m_room;
    qint64 m_chunk;
    QByteArray m_content;
    qint64 m_read = 0;
};
