// Reading files where there is no POSIX system (Windows), with Qt's files and the
// C++ library: a file is told apart from a pipe or a device by what Qt knows of it,
// and two names of one file by what the library asks of the system.

#include "file_replace.h"

#include "text_lines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace data {

Outcome openForReading(const QString& path, qint64 limit, QFile& file)
{
    const QFileInfo info(path);
    const QString shownPath = QDir::toNativeSeparators(info.absoluteFilePath());
    if (info.exists() && !info.isFile())
        return readFailure(shownPath, notOrdinaryReason());
    if (info.size() > limit)
        return readFailure(shownPath, tooLargeReason(limit));
    file.setFileName(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return readFailure(shownPath, file.errorString());
    return Outcome::success();
}

bool sameExistingFile(const QString& a, const QString& b)
{
    std::error_code failed;
    return std::filesystem::equivalent(QFileInfo(a).filesystemAbsoluteFilePath(),
                                       QFileInfo(b).filesystemAbsoluteFilePath(), failed) &&
           !failed;
}

}  // namespace data
