#pragma once

// The people of the tests, each for a reason of its own. A test that needs another
// page layout, or one text changed, changes it on a copy.

#include "data_file.h"
#include "windows1252.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>

namespace test_support {

// The eleven field texts and the page layout of one person.
inline data::PersonalData person(const std::array<const char*, data::kFieldCount>& campi, const char* righe = "6",
                                 const char* colonne = "2")
{
    data::PersonalData values;
    for (std::size_t i = 0; i < campi.size(); ++i)
        values.campi[i] = QString::fromUtf8(campi[i]);
    values.righe = QString::fromUtf8(righe);
    values.colonne = QString::fromUtf8(colonne);
    return values;
}

// The values of the fixture mario_rossi.tsl, a file of the old program: every field
// filled, every text within Windows-1252 ("Forlì").
inline data::PersonalData marioRossi()
{
    return person({"Dott.", "Mario", "Rossi", "Perito edile", "Via Garibaldi, 12", "47121", "Forlì", "0543 123456",
                   "333 1234567", "mario.rossi@example.it", "www.example.it"});
}

// Every field filled too, and a file longer than marioRossi()'s: a save of the one
// over the other makes the data file longer or shorter, in place as well.
inline data::PersonalData annaBianchi()
{
    return person({"Ing.", "Anna Maria", "Bianchi Ferrero", "Geometra e perito", "Via Po 3, scala B", "10121",
                   "Torino (TO)", "011 2233445", "+39 347 998877", "anna.bianchi@example.net", "www.example.net/anna"},
                  "5", "1");
}

// A card holder for the print tests: every field filled, the e-mail and web
// addresses in capitals that the card lines put in lower case, and a full name
// short enough for one line at any rows value.
inline data::PersonalData marioToPrint()
{
    return person({"Dott.", "Mario", "Rossi", "Presidente del circolo", "Via Roma 1", "00100", "Roma", "06 123 456",
                   "+39 333 1234567", "Mario.Rossi@Example.org", "WWW.Example.org"});
}

// The card lines of marioToPrint(), first to last, as each card shows them.
inline QStringList marioCardLines()
{
    return {QStringLiteral("Dott. Mario Rossi"),
            QStringLiteral("Presidente del circolo"),
            QStringLiteral("Via Roma 1"),
            QStringLiteral("00100 Roma"),
            QStringLiteral("Tel.: 06 123 456"),
            QStringLiteral("Cell.: +39 333 1234567"),
            QStringLiteral("e-mail: mario.rossi@example.org"),
            QStringLiteral("Internet: www.example.org")};
}

// A few fields only, one with spaces at either end that belong to the value and a
// letter of Windows-1252 beyond ASCII; rows of its own, so that its layout differs
// from each of the others'.
inline data::PersonalData giulia()
{
    return person({"", "Giulia", "  Neri è  ", "", "", "", "Torino", "", "", "", ""}, "3");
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
