#pragma once

#include "outcome.h"

#include <QByteArrayView>
#include <QString>

namespace data {

// `bytes` become the file `path` in one step: written to a new private file
// beside it (mode 0600, created exclusively, never through a link), flushed, given
// the mode of the file it replaces (or the mode a new file gets), and renamed into
// place. A failure leaves no new file and the old one as it was; the Outcome's
// message names the file and the system's reason ("Impossibile scrivere il
// file:" CR path CR reason). Works for names up to the system's limit (the temporary
// name is short and does not grow with the target's). Only an ordinary file or a
// missing one is replaced.
Outcome replaceFile(const QString& path, QByteArrayView bytes);

}  // namespace data
