#pragma once

class QColor;
class QWidget;

namespace app {

// Shows which control of `window` has the focus with a frame around it in `colour`
// (the window's yellow): the logos take the focus but show nothing of it
// themselves, and the frame Qt draws around a focused button is faint on the teal.
void showFocusWithin(QWidget& window, const QColor& colour);

}  // namespace app
