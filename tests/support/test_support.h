#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace test_support {

inline QString fixture(const QString& name)
{
    return QStringLiteral(TESSOLARIO_TEST_DATA "/") + name;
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

}  // namespace test_support
