#pragma once

class QTranslator;

// What Qt is given before a page is drawn or a text of Qt's is said, by the window
// and by the command line alike.
namespace job {

// Substitutes for the faces the window and the cards were drawn in, which exist
// only on Windows.
void installFontSubstitutes();
// Qt's own texts (dialog buttons, the file and print dialogs, the system's reasons)
// in Italian, like the program. False when Qt's Italian translation is not installed.
bool installQtItalian(QTranslator& translator);
// What Qt's Italian lacks of its print and file dialogs, from the program's own
// translation (built in); installed after Qt's, it is asked first.
bool installDialogsItalian(QTranslator& translator);

}  // namespace job
