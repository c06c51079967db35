#include "default_file.h"

#include "file_replace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace data {

namespace {

// The native separator: a backslash on Linux would name another file.
QString fileIn(const QString& folder)
{
    QString path = QDir::toNativeSeparators(folder);
    if (!path.endsWith(QDir::separator()))
        path += QDir::separator();
    return path + QLatin1String(kDefaultFileName);
}

// Whether this user may write `path`, asked of the file system itself: the
// permission bits alone miss access lists, read-only mounts and the rights of
// an administrator. Nothing is written or left behind.
bool mayKeepFileAt(const QString& path)
{
    const QFileInfo file(path);
    if (file.exists()) {
        // A folder or a device in its place keeps it beside the program, where
        // start-up says what is wrong with it; opening a pipe would wait for a reader.
        if (!file.isFile())
            return file.isWritable();
        QFile probe(path);
        return probe.open(QIODevice::WriteOnly | QIODevice::Append);  // opened, not changed
    }
    return mayCreateFileIn(file.absolutePath());
}

}  // namespace

DefaultDataFile locateDefaultDataFile(const QString& programFolder, const QString& userFolder)
{
    const QString besideProgram = fileIn(programFolder);
    DefaultDataFile place;
    if (userFolder.isEmpty() || mayKeepFileAt(besideProgram)) {
        place.path = besideProgram;
        if (QFileInfo::exists(besideProgram))
            place.startUpFile = besideProgram;
        return place;
    }
    place.path = fileIn(userFolder);
    place.perUser = true;
    if (QFileInfo::exists(place.path))
        place.startUpFile = place.path;
    else if (QFileInfo::exists(besideProgram))
        place.startUpFile = besideProgram;  // the machine's starting data, until the first save
    return place;
}

Outcome makeFolderFor(const QString& file)
{
    const QString folder = QFileInfo(file).absolutePath();
    if (QDir().mkpath(folder))
        return Outcome::success();
    return Outcome::failure(QStringLiteral("Impossibile creare la cartella:\r") + QDir::toNativeSeparators(folder));
}

}  // namespace data
