#include "qt_setup.h"

#include "card_print.h"

#include <QCoreApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>

namespace job {

void installFontSubstitutes()
{
    // Metric twins from fonts-liberation keep every caption inside its control.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Serif"), QStringLiteral("Liberation Serif"));
    // The credit's typeface is on no system: it is drawn in the face its name begins
    // with, Arial, or its metric twin, so the page is the same on Windows and Linux.
    QFont::insertSubstitutions(QString::fromUtf8(printing::kCreditTypeface),
                               {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
}

bool installQtItalian(QTranslator& translator)
{
    // Built into the program file where Qt has no folder of its own (Windows);
    // elsewhere Qt's installed copy.
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    if (!translator.load(italian, QStringLiteral("qtbase"), QStringLiteral("_"), QStringLiteral(":/translations")) &&
        !translator.load(italian, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    return QCoreApplication::installTranslator(&translator);
}

bool installDialogsItalian(QTranslator& translator)
{
    return translator.load(QStringLiteral(":/translations/tessolario_it.qm")) &&
           QCoreApplication::installTranslator(&translator);
}

}  // namespace job
