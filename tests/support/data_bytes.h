#pragma once

#include "data_file.h"
#include "windows1252.h"

#include <QByteArray>

namespace test_support {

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
