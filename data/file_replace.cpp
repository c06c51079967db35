// Stand-in until the shared primitive lands; replaced by it at the next merge.
#include "file_replace.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

namespace data {

namespace {

Outcome failed(const QString& path, const QString& reason)
{
    return Outcome::failure(QStringLiteral("Impossibile scrivere il file:\r") + QDir::toNativeSeparators(path) +
                            QLatin1Char('\r') + reason);
}

}  // namespace

// The rename is the last step that can fail, so every earlier return leaves the old file untouched
// and `part` deletes itself on the way out.
Outcome replaceFile(const QString& path, QByteArrayView bytes)
{
    const QFileInfo target(path);
    std::error_code error;
    // Looks at a link itself, not at what it points to, so a symbolic link is refused like a
    // folder; a missing target passes.
    const auto status = std::filesystem::symlink_status(target.filesystemAbsoluteFilePath(), error);
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return failed(path, QStringLiteral("Non è un file ordinario."));
    // Made in the target's own folder because a rename cannot cross file systems.
    QTemporaryFile part(target.absolutePath() + QStringLiteral("/.tsl-XXXXXX"));
    if (!part.open())
        return failed(path, part.errorString());
    // Flushing makes an error held back by buffering show here, before the rename.
    if (part.write(bytes.data(), bytes.size()) != bytes.size() || !part.flush())
        return failed(path, part.errorString());
    // A temporary file starts private to its owner; a new target gets 0644 instead.
    const QFileDevice::Permissions mode =
        target.exists() ? QFile::permissions(path)
                        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                              QFileDevice::ReadOther;
    if (!part.setPermissions(mode))
        return failed(path, part.errorString());
    part.close();
    std::filesystem::rename(QFileInfo(part.fileName()).filesystemAbsoluteFilePath(),
                            target.filesystemAbsoluteFilePath(), error);
    if (error)
        return failed(path, QString::fromStdString(error.message()));
    // The temporary name no longer exists, so the destructor has nothing to remove.
    part.setAutoRemove(false);
    return Outcome::success();
}

}  // namespace data
