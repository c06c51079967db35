#pragma once

#include "card_print.h"

#include <QByteArray>
#include <QImage>
#include <QPageLayout>
#include <QString>

#include <functional>

namespace printing {

class QtPrinterSurface;

// The sheet of a PDF file: A4 portrait, with the 10-point margins Qt has always
// given a PDF, so the cards sit where every earlier PDF of the program put them.
QPageLayout pdfFileLayout();

// The page of cards as a whole PDF document in memory: printCards through
// `surface`, drawing for this page on a PDF writer with `layout` (paper, orientation
// and margins; the surface then sets A4 portrait itself), `title` in the document's
// properties. The surface keeps its fonts and its device. Empty when nothing was
// drawn: rows or columns that are not accepted values (acceptedLayoutValue), or a
// document that could not be made.
QByteArray pagePdf(QtPrinterSurface& surface, const QPageLayout& layout, const QString& title, const CardPage& page,
                   Linea& linea, const std::function<void()>& betweenCards);

// `picture` in shades of grey, each pixel as Qt's PDF writer greys a page printed
// in "Scala di grigi" (qGray), transparency kept: a page in memory has no such
// mode of its own, and the pictures are the page's only colours.
QImage inGrey(const QImage& picture);

}  // namespace printing
