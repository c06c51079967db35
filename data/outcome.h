#pragma once

#include <QString>

namespace data {

// What a file operation tells its caller. The message is ready for the user:
// Italian, the file named with native separators, the system's reason.
struct [[nodiscard]] Outcome {
    enum class Kind {
        Ok,
        SameFile,  // output opened on a file that is open for input under the other number
        Failed,
    };

    Kind kind = Kind::Ok;
    QString message;

    static Outcome success() { return {}; }
    static Outcome failure(QString text) { return {Kind::Failed, std::move(text)}; }
    static Outcome sameFile(QString text) { return {Kind::SameFile, std::move(text)}; }

    bool ok() const { return kind == Kind::Ok; }
    explicit operator bool() const { return ok(); }
};

}  // namespace data
