#pragma once

#include "card_print.h"

namespace job {

// What every card carries besides its lines, as the window shows it: the two logos
// built into the program and the author credit. The one place they are loaded; the
// pictures are shared by every copy. Once the application object exists.
printing::CardArt cardArt();

}  // namespace job
