#pragma once

class QAbstractButton;
class QWidget;

namespace app {

// An access key (Alt with the underlined letter) presses its button at once. Qt
// shows a button pressed for a tenth of a second before it clicks it, so every
// dialog and question behind an Alt key came that much later than behind a click.
void pressAtOnce(QAbstractButton& button);
// The same for every button that `dialog` holds now.
void pressAtOnceInside(QWidget& dialog);

}  // namespace app
