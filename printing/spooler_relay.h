#pragma once

#include <QByteArray>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace printing::spooler {

// The spooler of this computer as Qt's print support reaches it while the program
// asks it something: a socket in a private folder that passes every byte on both
// ways to the spooler's own socket. Once a request or its answer stands still for
// the limit (the spooler stopped taking the request, or stopped before its answer
// was whole), or cutOff is called, the relay ends every connection through it and
// takes no more: whatever the spooler's library then waits for ends at once.
//
// Only the shape of HTTP the spooler speaks is read: where each answer ends (by its
// length, its last chunk, or the spooler closing), so that a connection kept open
// between two requests is never taken for a silent spooler.
//
// A request that asks to be told to go on ("Expect: 100-continue") is told so by the
// relay when the spooler has not said it within a fifth of a second: the library
// would otherwise wait a whole second without a word, and the window with it.
class Relay {
public:
    // `spooler`: the spooler's socket; `within`: how long a request or an answer
    // may stand still.
    Relay(const QByteArray& spooler, std::chrono::milliseconds within);
    ~Relay();
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    // Where Qt reaches the spooler; empty when the relay could not be set up.
    const QByteArray& path() const { return m_path; }
    // True once the relay ended its connections.
    bool cut() const { return m_cut; }
    // From any thread: the spooler fell silent.
    void cutOff();

private:
    using Clock = std::chrono::steady_clock;

    // Where the spooler's answer on one connection stands.
    struct Answer {
        enum class Part { None, Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailer, UntilClosed };
        Part part = Part::None;
        QByteArray line;  // the head, or the chunk line, read so far
        qint64 left = 0;  // bytes of the body or the chunk still to come
        // Reads the next bytes of the answers; true when they end one and begin no other.
        bool read(QByteArray bytes);
    };

    struct Pair {
        int client = -1;
        int spooler = -1;
        QByteArray toSpooler;
        QByteArray toClient;
        std::optional<Clock::time_point> asked;   // bytes went to the spooler, no answer yet
        std::optional<Clock::time_point> moving;  // a request is open: when its last byte moved
        Answer answer;
        bool clientDone = false;  // the client will send nothing more
        bool expects = false;     // the request asked to be told to go on
    };

    void wake();
    void closeAll();
    static void closePair(Pair& pair);
    void accept();
    static bool take(int from, QByteArray& into);
    static bool give(int to, QByteArray& from);
    void run();

    const QByteArray m_spooler;
    const std::chrono::milliseconds m_within;
    QTemporaryDir m_folder;
    QByteArray m_path;
    int m_listening = -1;
    int m_wake[2] = {-1, -1};
    std::vector<Pair> m_pairs;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_cut{false};
    std::thread m_thread;
};

}  // namespace printing::spooler
