/*
 * Builds temporary file names from a shared prefix, the process id, a dash, random letters and a
 * shared suffix, and takes such a name apart again to recover the id, so both directions must
 * change together.
 */
#include "temporary_names.h"

#include <QCoreApplication>
#include <QRandomGenerator>

namespace data {

namespace {

constexpr QLatin1String kPrefix(".tessolario-");
constexpr QLatin1String kSuffix(".tmp");
constexpr int kLetterCount = 6;

}  // namespace

QString temporaryName()
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name = kPrefix + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-');
    // The bound leaves out the array's closing NUL, so the index stays within the 62 letters and
    // digits.
    for (int i = 0; i < kLetterCount; ++i)
        name += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))]);
    return name + kSuffix;
}

QString temporaryNamePattern()
{
    return kPrefix + QLatin1Char('*') + kSuffix;
}

qint64 temporaryNameOwner(QStringView name)
{
    // The prefix's end and the suffix's start share no characters, so a name passing both tests
    // holds them apart and the middle's length is never negative.
    if (!name.startsWith(kPrefix) || !name.endsWith(kSuffix))
        return 0;
    // The process that made it, a dash and the letters.
    const QStringView middle = name.sliced(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    const qsizetype dash = middle.indexOf(u'-');
    // For "4321-aB3xY9" the dash is at 4 and 11 - 4 - 1 = 6 letters follow; a dash at 0 means no
    // id.
    if (dash <= 0 || middle.size() - dash - 1 != kLetterCount)
        return 0;
    bool isNumber = false;
    const qint64 pid = middle.first(dash).toLongLong(&isNumber);
    return isNumber && pid > 0 ? pid : 0;
}

}  // namespace data
