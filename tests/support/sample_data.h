#pragma once

// The people of the tests, each for a reason of its own. A test that needs another
// page layout, or one text changed, changes it on a copy.

#include "data_file.h"
#include "windows1252.h"

#include <QByteArray>

namespace test_support {

// The values of the fixture mario_rossi.tsl, a file of the old program: every field
// filled, every text within Windows-1252 ("Forlì").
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

// Every field filled too, and a file longer than marioRossi()'s: a save of the one
// over the other makes the data file longer or shorter, in place as well.
inline data::PersonalData annaBianchi()
{
    data::PersonalData values;
    values.campi = {QStringLiteral("Ing."),     QStringLiteral("Anna Maria"), QStringLiteral("Bianchi Ferrero"),
                    QStringLiteral("Geometra e perito"), QStringLiteral("Via Po 3, scala B"),
                    QStringLiteral("10121"),    QStringLiteral("Torino (TO)"), QStringLiteral("011 2233445"),
                    QStringLiteral("+39 347 998877"), QStringLiteral("anna.bianchi@example.net"),
                    QStringLiteral("www.example.net/anna")};
    values.righe = QStringLiteral("5");
    values.colonne = QStringLiteral("1");
    return values;
}

// A card holder for the print tests: every field filled, the e-mail and web
// addresses in capitals that the card lines put in lower case, and a full name
// short enough for one line at any rows value.
inline data::PersonalData marioToPrint()
{
    data::PersonalData values;
    values.campi = {QStringLiteral("Dott."),       QStringLiteral("Mario"),
                    QStringLiteral("Rossi"),       QStringLiteral("Presidente del circolo"),
                    QStringLiteral("Via Roma 1"),  QStringLiteral("00100"),
                    QStringLiteral("Roma"),        QStringLiteral("06 123 456"),
                    QStringLiteral("+39 333 1234567"), QStringLiteral("Mario.Rossi@Example.org"),
                    QStringLiteral("WWW.Example.org")};
    return values;
}

// A few fields only, one with spaces at either end that belong to the value and a
// letter of Windows-1252 beyond ASCII; rows of its own, so that its layout differs
// from each of the others'.
inline data::PersonalData giulia()
{
    data::PersonalData values;
    values.campi[1] = QStringLiteral("Giulia");
    values.campi[2] = QStringLiteral("  Neri è  ");
    values.campi[6] = QStringLiteral("Torino");
    values.righe = QStringLiteral("3");
    return values;
}

// Values no file sets: a read that leaves one of them in place shows it.
inline data::PersonalData stale()
{
    data::PersonalData values;
    values.campi.fill(QStringLiteral("vecchio"));
    values.righe = QStringLiteral("righe vecchie");
    values.colonne = QStringLiteral("colonne vecchie");
    return values;
}

// The first eleven lines of a data file, the fields', written out by hand in
// Windows-1252, each ended by CR LF: a file without its layout lines, or one that a
// test ends with layout lines of its own.
inline QByteArray fieldLinesOf(const data::Fields& campi)
{
    QByteArray bytes;
    for (const QString& field : campi)
        bytes += data::toWindows1252(field) + "\r\n";
    return bytes;
}

// The bytes of a data file holding `values`: thirteen lines.
inline QByteArray fileOf(const data::PersonalData& values)
{
    return fieldLinesOf(values.campi) + data::toWindows1252(values.righe) + "\r\n" +
           data::toWindows1252(values.colonne) + "\r\n";
}

}  // namespace test_support
