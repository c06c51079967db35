#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace data {

// One byte a character in Windows-1252, the code page of the installations that
// wrote the existing data files ("è" is 0xE8, "€" is 0x80). The five bytes the code
// page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters
// of the same number, so every byte read is written back unchanged. A character the
// code page cannot hold is written as "?".
QString fromWindows1252(QByteArrayView bytes);
QByteArray toWindows1252(QStringView text);
// Whether every character of `text` has a byte of its own in the code page.
bool fitsWindows1252(QStringView text);

}  // namespace data
