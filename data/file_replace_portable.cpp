// Whole files where there is no POSIX system (Windows): Qt's files and the C++
// library's rename, which replaces the target in one step there too. A file that
// another program holds open cannot be removed on Windows, so a left-over
// temporary file of a save still under way is never taken away.

#include "file_replace.h"

#include "system_reason.h"
#include "text_lines.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryFile>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace data {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kTemporaryPrefix = u".tessolario-"_s;
const QString kTemporarySuffix = u".tmp"_s;

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString temporaryName(const QString& folder)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name = kTemporaryPrefix + QString::number(QCoreApplication::applicationPid()) + u'-';
    for (int i = 0; i < 6; ++i)
        name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
    return folder + u'/' + name + kTemporarySuffix;
}

// Why no file can be created in `folder`; empty when one can. The probe is gone again
// when it goes out of scope; one left by a program killed meanwhile has one of the
// temporary names, which clearLeftovers() takes away.
QString creationRefusal(const QString& folder)
{
    QTemporaryFile probe(folder + u'/' + kTemporaryPrefix + QString::number(QCoreApplication::applicationPid()) +
                         u"-XXXXXX"_s + kTemporarySuffix);
    return probe.open() ? QString() : probe.errorString();
}

Outcome rewriteInPlace(const QString& target, QByteArrayView bytes, const QString& shownPath)
{
    QFile file(target);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return writeFailure(shownPath, file.errorString());
    const qint64 oldSize = file.size();
    // The room for a longer text first: a full disk refuses it before the old text changes.
    if (bytes.size() > oldSize && !file.resize(bytes.size())) {
        const QString why = file.errorString();
        file.resize(oldSize);
        return writeFailure(shownPath, why);
    }
    if (!file.seek(0))
        return writeFailure(shownPath, file.errorString());
    if (Outcome written = writeWhole(file, shownPath, bytes); !written)
        return written;
    if (bytes.size() < oldSize && !file.resize(bytes.size()))
        return writeFailure(shownPath, file.errorString());
    file.close();
    if (file.error() != QFileDevice::NoError)
        return writeFailure(shownPath, file.errorString());
    return Outcome::success();
}

}  // namespace

Outcome checkReplaceable(const QString& path, InPlace inPlace)
{
    const QFileInfo info(path);
    const QString shownPath = shown(path);
    if (info.exists() && !info.isFile())
        return writeFailure(shownPath, notOrdinaryReason());
    if (info.exists() && !info.isWritable())  // made read-only: kept so
        return writeFailure(shownPath, systemReason(EACCES));
    const QString refused = creationRefusal(info.absolutePath());
    if (refused.isEmpty())
        return Outcome::success();
    if (inPlace == InPlace::Never || !info.exists())
        return writeFailure(shownPath, refused);
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))  // opened, not changed
        return writeFailure(shownPath, file.errorString());
    return Outcome::success();
}

Outcome replaceFile(const QString& path, QByteArrayView bytes, InPlace inPlace)
{
    const QFileInfo info(path);
    const QString target = info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    const QString shownPath = shown(path);
    if (info.exists() && !info.isFile())
        return writeFailure(shownPath, notOrdinaryReason());
    if (info.exists() && !info.isWritable())
        return writeFailure(shownPath, systemReason(EACCES));
    const QString folder = QFileInfo(target).absolutePath();

    QFile temporary;
    for (int attempt = 0; attempt < 16 && !temporary.isOpen(); ++attempt) {
        temporary.setFileName(temporaryName(folder));
        // Only this user's until it takes the target's place.
        if (!temporary.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
                            QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
            !temporary.exists())
            break;
    }
    if (!temporary.isOpen()) {
        if (inPlace == InPlace::WhenFolderRefuses && info.isFile())
            return rewriteInPlace(target, bytes, shownPath);
        return writeFailure(shownPath, temporary.errorString());
    }
    const auto dropTemporary = [&](const QString& why) {
        temporary.close();
        temporary.remove();
        return writeFailure(shownPath, why);
    };
    if (Outcome written = writeWhole(temporary, shownPath, bytes); !written) {
        temporary.close();
        temporary.remove();
        return written;
    }
    const QFileDevice::Permissions rights =
        info.isFile() ? QFile::permissions(target)
                      : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    temporary.close();
    if (temporary.error() != QFileDevice::NoError)
        return dropTemporary(temporary.errorString());
    std::error_code failed;
    std::filesystem::rename(QFileInfo(temporary.fileName()).filesystemAbsoluteFilePath(),
                            QFileInfo(target).filesystemAbsoluteFilePath(), failed);
    if (failed)
        return dropTemporary(systemReason(failed));
    QFile::setPermissions(target, rights);  // the file is in place whether or not this takes
    return Outcome::success();
}

Outcome readFile(const QString& path, qint64 limit, QByteArray& bytes)
{
    const QFileInfo info(path);
    const QString shownPath = shown(path);
    if (info.exists() && !info.isFile())
        return readFailure(shownPath, notOrdinaryReason());
    if (info.size() > limit)
        return readFailure(shownPath, tooLargeReason(limit));
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return readFailure(shownPath, file.errorString());
    return readWhole(file, shownPath, limit, bytes);
}

bool mayCreateFileIn(const QString& folder)
{
    return creationRefusal(folder).isEmpty();
}

void clearLeftovers(const QString& folder)
{
    const QString own = kTemporaryPrefix + QString::number(QCoreApplication::applicationPid()) + u'-';
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList({kTemporaryPrefix + u"*"_s + kTemporarySuffix}, QDir::Files | QDir::Hidden | QDir::System)) {
        // This program's own saves under way keep theirs; another's are held open by it,
        // and Windows refuses to remove a file that is open.
        if (!name.startsWith(own))
            QFile::remove(dir.filePath(name));
    }
}

}  // namespace data
