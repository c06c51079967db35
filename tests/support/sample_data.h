#pragma once

#include "data_file.h"
#include "windows1252.h"

#include <QByteArray>

namespace test_support {

// The values of the fixture mario_rossi.tsl, a file of the old program.
inline data::PersonalData marioRossi()
{
    data::PersonalData values;
    values.campi = {QStringLiteral("Dott."),       QStringLiteral("Mario"),
                    QStringLiteral("Rossi"),       QStringLiteral("Perito edile"),
                    QStringLiteral("Via Garibaldi, 12"), QStringLiteral("47121"),
                    QStringLiteral("Forlì"),       QStringLiteral("0543 123456"),
                    QStringLiteral("333 1234567"), QStringLiteral("mario.rossi@example.it"),
                    QStringLiteral("www.example.it")};
    return values;
}

// A card holder for the print tests: every field filled, the addresses in capitals
// that the card lines put in lower case.
inline data::PersonalData marioToPrint()
{
    data::PersonalData values;
    values.campi = {QStringLiteral("Dott."),      QStringLiteral("Mario"),      QStringLiteral("Rossi"),
                    QStringLiteral("Presidente"), QStringLiteral("Via Roma 1"), QStringLiteral("00100"),
                    QStringLiteral("Roma"),       QStringLiteral("06 123 456"), QStringLiteral("333 1"),
                    QStringLiteral("Mario@Example.org"), QStringLiteral("www.example.org")};
    return values;
}

// The bytes of a data file holding `values`, written out by hand: thirteen lines in
// Windows-1252, each ended by CR LF.
inline QByteArray fileOf(const data::PersonalData& values)
{
    QByteArray bytes;
    for (const QString& field : values.campi)
        bytes += data::toWindows1252(field) + "\r\n";
    return bytes + data::toWindows1252(values.righe) + "\r\n" + data::toWindows1252(values.colonne) + "\r\n";
}

}  // namespace test_support
