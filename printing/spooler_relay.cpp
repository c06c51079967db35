/*
 * Forwards bytes between local clients and the spooler's Unix socket on one background thread,
 * with a Pair of descriptors and two buffers for each connection. Each round of run() polls, reads
 * both sides, lets Answer::read follow the answer's framing, writes what the sockets will take,
 * and checks the time limits. The connections belong to that thread while it runs. Other threads
 * only set an atomic flag and then write a byte to the wake pipe, and the destructor joins the
 * thread before it closes anything.
 */
#include "spooler_relay.h"

#include <QDir>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace printing::spooler {

namespace {

using std::chrono::milliseconds;

// How long a request that asks to be told to go on waits for the spooler's word.
constexpr milliseconds kGoOnAfter{200};
// A head or a chunk's line longer than this is no answer of the spooler's: the
// connection is then passed on as it is until the spooler closes it.
constexpr qsizetype kLongestHead = 64 * 1024;
constexpr qsizetype kLongestChunkLine = 1024;

// The value of header `name` (lower case, with its colon) in a lower-cased head.
QByteArray header(const QByteArray& head, const QByteArray& name)
{
    // The leading CR LF ties the match to the start of a line, so a name quoted inside another
    // header's value is not found. The head passed in still ends with its empty line, so the
    // search for the end of the value succeeds for the last header too.
    const qsizetype at = head.indexOf("\r\n" + name);
    if (at < 0)
        return {};
    const qsizetype from = at + 2 + name.size();
    return head.mid(from, head.indexOf("\r\n", from) - from).trimmed();
}

}  // namespace

bool Relay::Answer::read(QByteArray bytes)
{
    // Local to the call: true comes back only from the call whose bytes finish an answer, not from
    // later ones.
    bool ended = false;
    while (!bytes.isEmpty()) {
        switch (part) {
        case Part::None:
        case Part::Head: {
            part = Part::Head;
            const qsizetype before = line.size();
            line.append(bytes);
            // The empty line may be split between two reads, so the search starts up to three
            // bytes before the new ones: after "...\r\n\r" a single "\n" completes it.
            const qsizetype end = line.indexOf("\r\n\r\n", std::max<qsizetype>(0, before - 3));
            if (end < 0) {
                if (line.size() > kLongestHead) {
                    part = Part::UntilClosed;
                    line.clear();
                }
                return false;
            }
            const QByteArray head = line.left(end + 4).toLower();
            // Whatever followed the head goes round the loop again as body, chunk line or next
            // head.
            bytes = line.mid(end + 4);
            line.clear();
            // "http/1.1 200 ok": 1xx say the answer is still to come; 204 and 304 have
            // no body whatever their length says. (The spooler's library asks nothing
            // with HEAD, whose answers would have none either.)
            const int status = head.mid(head.indexOf(' ') + 1, 3).toInt();
            const QByteArray length = header(head, "content-length:");
            // Set before the 1xx case goes on: the next bytes then start a fresh head, while the
            // request still counts as unanswered.
            part = Part::None;
            if (status >= 100 && status < 200)
                continue;
            if (status == 204 || status == 304) {
                ended = true;
                continue;
            }
            // Looked at before the length, because in HTTP chunked coding overrides
            // Content-Length.
            if (header(head, "transfer-encoding:").contains("chunked")) {
                part = Part::ChunkSize;
            } else if (!length.isEmpty()) {
                bool number = false;
                left = length.toLongLong(&number);
                if (!number || left < 0)
                    part = Part::UntilClosed;
                else if (left > 0)
                    part = Part::Body;
                else
                    ended = true;
            } else {
                // With neither header only the close marks the end, so no later call reports this
                // answer as whole.
                part = Part::UntilClosed;
            }
            break;
        }
        case Part::Body:
        case Part::ChunkData:
        case Part::ChunkEnd: {
            // Takes no more than the part still lacks: with 10 left and 14 bytes at hand, 10 are
            // consumed and the other 4 are read as what comes next.
            const qsizetype taken = qsizetype(std::min<qint64>(left, bytes.size()));
            left -= taken;
            bytes.remove(0, taken);
            if (left == 0) {
                if (part == Part::Body) {
                    part = Part::None;
                    ended = true;
                } else if (part == Part::ChunkData) {
                    part = Part::ChunkEnd;  // the CR LF after the chunk's bytes
                    left = 2;
                } else {
                    part = Part::ChunkSize;
                }
            }
            break;
        }
        case Part::ChunkSize:
        case Part::Trailer: {
            const qsizetype before = line.size();
            line.append(bytes);
            bytes.clear();
            if (part == Part::ChunkSize) {
                const qsizetype end = line.indexOf("\r\n", std::max<qsizetype>(0, before - 1));
                if (end < 0) {
                    if (line.size() > kLongestChunkLine) {
                        part = Part::UntilClosed;
                        line.clear();
                    }
                    return false;
                }
                bool number = false;
                // The size is hexadecimal and may carry an extension after a semicolon: "1a;x=y"
                // gives 26. A size of 0 marks the last chunk.
                left = line.left(end).split(';').first().trimmed().toLongLong(&number, 16);
                bytes = line.mid(end + 2);
                line.clear();
                if (!number || left < 0)
                    part = Part::UntilClosed;
                else
                    part = left == 0 ? Part::Trailer : Part::ChunkData;
            } else {
                // After the last chunk: header lines, if any, then an empty line.
                const qsizetype end = line.startsWith("\r\n") ? 0 : line.indexOf("\r\n\r\n");
                if (end < 0) {
                    if (line.size() > kLongestHead) {
                        part = Part::UntilClosed;
                        line.clear();
                    }
                    return false;
                }
                // Without trailer lines just the CR LF is left, so 2 bytes are skipped; for "X:
                // y\r\n\r\n" the match is at 4 and 8 bytes go.
                bytes = line.mid(end + (end == 0 ? 2 : 4));
                line.clear();
                part = Part::None;
                ended = true;
            }
            break;
        }
        case Part::UntilClosed:
            return false;
        }
    }
    return ended && part == Part::None;
}

// On any failure this returns with m_path empty and no thread running, which is how the caller
// learns that there is no relay.
Relay::Relay(const QByteArray& spooler, milliseconds within)
    : m_spooler(spooler), m_within(within), m_folder(QDir::tempPath() + QStringLiteral("/tessolario-XXXXXX"))
{
    const QByteArray path = m_folder.filePath(QStringLiteral("spooler")).toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Both paths must be strictly shorter than sun_path, so that the zeroed address keeps a
    // terminating zero. accept() copies m_spooler without a check of its own and relies on this
    // one.
    if (!m_folder.isValid() || path.size() >= qsizetype(sizeof address.sun_path) ||
        spooler.size() >= qsizetype(sizeof address.sun_path))
        return;
    std::copy_n(path.constData(), path.size(), address.sun_path);
    m_listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listening < 0 || ::bind(m_listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listening, 64) != 0 || ::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        closeAll();
        return;
    }
    // Set once the socket listens and before the thread starts, since run() reads it without a
    // lock.
    m_path = path;
    m_thread = std::thread([this] { run(); });
}

Relay::~Relay()
{
    // The flag comes before the wake-up, so the thread sees it when poll returns. Joining comes
    // before closeAll, which touches the descriptors and pairs the thread uses.
    m_stop = true;
    wake();
    if (m_thread.joinable())
        m_thread.join();
    closeAll();
}

void Relay::cutOff()
{
    m_cut = true;
    wake();
}

void Relay::wake()
{
    if (m_wake[1] >= 0) {
        const char byte = 0;
        // The result may be ignored: if the full pipe refuses the byte, earlier ones are still
        // there to end the poll.
        [[maybe_unused]] const ssize_t written = ::write(m_wake[1], &byte, 1);
    }
}

void Relay::closeAll()
{
    for (Pair& pair : m_pairs)
        closePair(pair);
    m_pairs.clear();
    // Each descriptor becomes -1 once closed, so this also works after a half-finished set-up or
    // after run() has already closed the listening socket.
    for (int* fd : {&m_listening, &m_wake[0], &m_wake[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
    if (!m_path.isEmpty())
        ::unlink(m_path.constData());
}

void Relay::closePair(Pair& pair)
{
    for (int* fd : {&pair.client, &pair.spooler}) {
        if (*fd >= 0) {
            ::shutdown(*fd, SHUT_RDWR);
            ::close(*fd);
        }
        *fd = -1;
    }
}

void Relay::accept()
{
    // Takes every waiting connection; the listening socket does not block, so accept4 fails when
    // none is left.
    while (true) {
        const int client = ::accept4(m_listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0)
            return;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::copy_n(m_spooler.constData(), m_spooler.size(), address.sun_path);
        const int spooler = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        // Nobody there, or the spooler takes no more calls: the client learns it at once.
        if (spooler < 0 || ::connect(spooler, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            if (spooler >= 0)
                ::close(spooler);
            ::close(client);
            continue;
        }
        Pair pair;
        pair.client = client;
        pair.spooler = spooler;
        m_pairs.push_back(std::move(pair));
    }
}

// Reads what is there from `from` onto `into`; false at its end.
bool Relay::take(int from, QByteArray& into)
{
    char buffer[16384];
    while (true) {
        const ssize_t read = ::recv(from, buffer, sizeof buffer, MSG_DONTWAIT);
        if (read > 0) {
            into.append(buffer, qsizetype(read));
            continue;
        }
        // A result of 0 is the peer's orderly end. An empty or interrupted read is no end, and the
        // next round tries again.
        return read < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
    }
}

// Sends as much as the socket takes and leaves the rest in `from` for a later round; false means
// the connection failed. MSG_NOSIGNAL turns a write to a closed peer into an error instead of a
// SIGPIPE, which would by default end the program.
bool Relay::give(int to, QByteArray& from)
{
    while (!from.isEmpty()) {
        const ssize_t sent = ::send(to, from.constData(), size_t(from.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        from.remove(0, qsizetype(sent));
    }
    return true;
}

void Relay::run()
{
    std::vector<pollfd> polled;
    while (!m_stop && !m_cut) {
        polled.clear();
        polled.push_back({m_wake[0], POLLIN, 0});
        polled.push_back({m_listening, POLLIN, 0});
        // Stays -1 when nothing is due, so an idle relay sleeps until a socket or the wake pipe
        // stirs. Otherwise the nearest deadline counts: a request asked 50 ms ago that expects a
        // go-on gives at most 150.
        int timeout = -1;
        const Clock::time_point now = Clock::now();
        const auto due = [&](Clock::time_point at) {
            const int left = int(std::max<qint64>(0, std::chrono::duration_cast<milliseconds>(at - now).count()));
            timeout = timeout < 0 ? left : std::min(timeout, left);
        };
        for (const Pair& pair : m_pairs) {
            // POLLOUT is asked for only with bytes to send, as an idle socket is nearly always
            // writable and would keep the loop spinning. A client at its end stays readable, so
            // POLLIN is dropped for it.
            const int clientEvents = (pair.clientDone ? 0 : POLLIN) | (pair.toClient.isEmpty() ? 0 : POLLOUT);
            polled.push_back({pair.client, short(clientEvents), 0});
            polled.push_back({pair.spooler, short(POLLIN | (pair.toSpooler.isEmpty() ? 0 : POLLOUT)), 0});
            if (pair.asked && pair.expects)
                due(*pair.asked + kGoOnAfter);
            if (pair.moving)
                due(*pair.moving + m_within);
        }
        if (::poll(polled.data(), polled.size(), timeout) < 0 && errno != EINTR)
            break;
        char drained[64];
        // Emptied completely, or the next poll would return at once.
        while (::read(m_wake[0], drained, sizeof drained) > 0) {
        }
        if (polled[1].revents & POLLIN)
            accept();
        std::vector<Pair> open;
        // Every pair is tried whatever poll said of it, including those just accepted; the calls
        // do not block.
        for (Pair& pair : m_pairs) {
            const qsizetype before = pair.toSpooler.size();
            if (!pair.clientDone && !take(pair.client, pair.toSpooler)) {
                pair.clientDone = true;
                ::shutdown(pair.spooler, SHUT_WR);
            }
            if (pair.toSpooler.size() > before) {
                if (!pair.asked)
                    pair.asked = Clock::now();
                if (!pair.moving)
                    pair.moving = Clock::now();
            }
            if (pair.toSpooler.indexOf("\r\nExpect: 100-continue\r\n", std::max<qsizetype>(0, before - 32)) >= 0)
                pair.expects = true;
            const qsizetype answered = pair.toClient.size();
            // After the spooler closes, the pair lives on until the client has taken the bytes
            // still buffered.
            bool alive = take(pair.spooler, pair.toClient) || !pair.toClient.isEmpty();
            if (pair.toClient.size() > answered) {
                pair.asked.reset();
                pair.expects = false;
                // The answer moves; once it is whole the connection may rest.
                if (pair.answer.read(pair.toClient.mid(answered)))
                    pair.moving.reset();
                else
                    pair.moving = Clock::now();
            }
            if (pair.expects && pair.asked && Clock::now() - *pair.asked >= kGoOnAfter) {
                pair.toClient.append("HTTP/1.1 100 Continue\r\n\r\n");
                // Cleared so that the client is told once.
                pair.expects = false;
            }
            const qsizetype unsent = pair.toSpooler.size();
            // A client that has finished sending keeps its pair while a request is unsent or its
            // answer is not whole.
            alive = give(pair.spooler, pair.toSpooler) && give(pair.client, pair.toClient) && alive &&
                    !(pair.clientDone && pair.toSpooler.isEmpty() && !pair.moving);
            if (pair.moving && pair.toSpooler.size() < unsent)
                pair.moving = Clock::now();  // the spooler takes the request
            // One stalled connection cuts off all of them: the loop ends after this round.
            if (pair.moving && Clock::now() - *pair.moving >= m_within)
                m_cut = true;
            if (alive)
                open.push_back(std::move(pair));
            else
                closePair(pair);
        }
        m_pairs = std::move(open);
    }
    // Silent: every connection ends and no more are taken.
    if (m_cut) {
        // Done here by the thread itself, so that clients are released at once and not only when
        // the relay is destroyed. After a plain stop, closeAll does it.
        for (Pair& pair : m_pairs)
            closePair(pair);
        m_pairs.clear();
        ::close(m_listening);
        m_listening = -1;
        ::unlink(m_path.constData());
    }
}

}  // namespace printing::spooler
