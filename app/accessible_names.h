#pragma once

class QWidget;

namespace app {

// Names and descriptions for screen readers, and every label linked to its field,
// for the controls of the window found by their object names. Run once the
// controls exist.
void describeForScreenReaders(QWidget& window);

}  // namespace app
