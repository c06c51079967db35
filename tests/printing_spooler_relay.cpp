// The relay between Qt's print support and the spooler of this computer, against
// a spooler of the test's own that answers as it is told and then falls silent.

#include "spooler_relay.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using printing::spooler::Relay;
using std::chrono::milliseconds;

constexpr milliseconds kLimit{500};

sockaddr_un addressOf(const QByteArray& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::copy_n(path.constData(), std::min<qsizetype>(path.size(), sizeof address.sun_path - 1), address.sun_path);
    return address;
}

// Reads what comes within `ms`; false once the other side ended the connection.
bool readFor(int fd, QByteArray& into, int ms)
{
    const Clock::time_point end = Clock::now() + milliseconds(ms);
    while (Clock::now() < end) {
        pollfd polled{fd, POLLIN, 0};
        const int left = int(std::chrono::duration_cast<milliseconds>(end - Clock::now()).count());
        if (::poll(&polled, 1, std::max(left, 0)) <= 0)
            continue;
        char buffer[4096];
        const ssize_t read = ::recv(fd, buffer, sizeof buffer, 0);
        if (read <= 0)
            return false;
        into.append(buffer, qsizetype(read));
    }
    return true;
}

// A spooler that takes one connection, reads its request, writes the pieces of its
// answer a little apart, and then says nothing more while the connection stays open.
class SilentSpooler {
public:
    explicit SilentSpooler(std::vector<QByteArray> pieces) : m_pieces(std::move(pieces))
    {
        const sockaddr_un address = addressOf(path());
        m_listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        EXPECT_EQ(::bind(m_listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(m_listening, 4), 0);
        m_thread = std::thread([this] { serve(); });
    }
    ~SilentSpooler()
    {
        m_done = true;
        m_thread.join();
        ::close(m_listening);
    }
    QByteArray path() const { return m_folder.filePath(QStringLiteral("cups.sock")).toLocal8Bit(); }
    // When the last byte of the answer went out.
    Clock::time_point lastByte() const { return Clock::time_point(Clock::duration(m_lastByte.load())); }
    bool answered() const { return m_lastByte.load() != 0; }

private:
    void serve()
    {
        pollfd polled{m_listening, POLLIN, 0};
        if (::poll(&polled, 1, 5000) <= 0)
            return;
        const int connection = ::accept(m_listening, nullptr, nullptr);
        QByteArray request;
        while (!request.contains("\r\n\r\n") && readFor(connection, request, 50) && !m_done) {
        }
        for (const QByteArray& piece : m_pieces) {
            std::this_thread::sleep_for(milliseconds(20));  // the pieces come apart, as over a socket
            [[maybe_unused]] const ssize_t sent =
                ::send(connection, piece.constData(), size_t(piece.size()), MSG_NOSIGNAL);
        }
        m_lastByte = Clock::now().time_since_epoch().count();
        QByteArray more;
        while (!m_done && readFor(connection, more, 50)) {
        }
        ::close(connection);
    }

    QTemporaryDir m_folder;
    std::vector<QByteArray> m_pieces;
    int m_listening = -1;
    std::atomic<bool> m_done{false};
    std::atomic<Clock::rep> m_lastByte{0};
    std::thread m_thread;
};

struct Exchange {
    const char* what;
    std::vector<QByteArray> answer;
    bool whole;  // the answer is complete: the connection may rest without a cut
};

void PrintTo(const Exchange& exchange, std::ostream* out)
{
    *out << exchange.what;
}

class RelayAnswers : public testing::TestWithParam<Exchange> {};

// A connection whose answer is whole rests as long as the library keeps it; one
// whose answer stopped half-way (or never came) is ended once it stood still for
// the limit, never before, so that the library waiting on it is let go.
TEST_P(RelayAnswers, AnAnswerThatStopsHalfWayIsCutAndAWholeOneIsNot)
{
    const Exchange& c = GetParam();
    SilentSpooler spooler(c.answer);
    Relay relay(spooler.path(), kLimit);
    ASSERT_FALSE(relay.path().isEmpty());

    const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(relay.path());
    ASSERT_EQ(::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const QByteArray request = "GET /printers/Carta.ppd HTTP/1.1\r\nHost: localhost\r\n\r\n";
    const Clock::time_point asked = Clock::now();
    ASSERT_EQ(::send(client, request.constData(), size_t(request.size()), MSG_NOSIGNAL), request.size());

    QByteArray received;
    QByteArray sent;
    for (const QByteArray& piece : c.answer)
        sent += piece;
    if (c.whole) {
        // Well past the limit after the answer: still open, everything passed on.
        const bool open = readFor(client, received, int(5 * kLimit.count() / 2));
        EXPECT_TRUE(open) << "a connection at rest after a whole answer was ended";
        EXPECT_FALSE(relay.cut());
        EXPECT_EQ(received, sent);
    } else {
        const bool open = readFor(client, received, 5000);
        const Clock::time_point ended = Clock::now();
        EXPECT_FALSE(open) << "the library would wait for the rest of the answer for ever";
        EXPECT_TRUE(relay.cut());
        EXPECT_EQ(received, sent) << "what the spooler did say is passed on";
        // Silent since the request, or since the last byte of the answer.
        const Clock::time_point since = c.answer.empty() ? asked : spooler.lastByte();
        ASSERT_TRUE(c.answer.empty() || spooler.answered());
        const double stood = std::chrono::duration<double>(ended - since).count();
        EXPECT_GE(stood, 0.9 * std::chrono::duration<double>(kLimit).count()) << "cut before the limit";
    }
    ::close(client);
}

const QByteArray kHead = "HTTP/1.1 200 OK\r\nContent-Type: application/vnd.cups-ppd\r\n";

INSTANTIATE_TEST_SUITE_P(
    Relay, RelayAnswers,
    testing::Values(
        Exchange{"its length, in pieces", {kHead + "Content-Length: 10\r\n\r\n01234", "56789"}, true},
        Exchange{"chunked, the chunks split",
                 {kHead + "Transfer-Encoding: chunked\r\n\r\n5\r\n012", "34\r\n3;x=y\r\nabc\r\n0\r", "\n\r\n"},
                 true},
        Exchange{
            "chunked, with a trailer", {kHead + "Transfer-Encoding: chunked\r\n\r\n1\r\nz\r\n0\r\nX: 1\r\n\r\n"}, true},
        Exchange{"not modified, no body", {"HTTP/1.1 304 Not Modified\r\nContent-Length: 120\r\n\r\n"}, true},
        Exchange{
            "go on, then the answer", {"HTTP/1.1 100 Continue\r\n\r\n", kHead + "Content-Length: 2\r\n\r\nok"}, true},
        Exchange{"nothing at all", {}, false}, Exchange{"half the head", {"HTTP/1.1 200 OK\r\nContent-Le"}, false},
        Exchange{"the head only", {kHead + "Content-Length: 100\r\n\r\n"}, false},
        Exchange{"part of the body", {kHead + "Content-Length: 100\r\n\r\n0123456789"}, false},
        Exchange{"the last chunk missing", {kHead + "Transfer-Encoding: chunked\r\n\r\n5\r\n01234\r\n"}, false},
        Exchange{"go on, and no answer", {"HTTP/1.1 100 Continue\r\n\r\n"}, false}),
    [](const testing::TestParamInfo<Exchange>& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

}  // namespace
