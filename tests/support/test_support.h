#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace test_support {

// UTF-8 text as a QString, the tests' short way to write one.
inline QString q(const char* text)
{
    return QString::fromUtf8(text);
}

inline QString fixture(const QString& name)
{
    return QStringLiteral(TESSOLARIO_TEST_DATA "/") + name;
}

// A path as the program names it to the user.
inline QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every name in `folder`, hidden ones too, sorted: two lists are equal when nothing
// was added or left behind.
inline QStringList entries(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

}  // namespace test_support
