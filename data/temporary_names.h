#pragma once

#include <QString>
#include <QStringView>

namespace data {

// The names of the temporary files a save writes beside its target:
// ".tessolario-PID-XXXXXX.tmp", short whatever the target's name, and telling which
// process made them, on every system.

// A new name for a file of this process, six letters or digits drawn at random.
QString temporaryName();

// The pattern every such name matches, for a listing of a folder: ".tessolario-*.tmp".
QString temporaryNamePattern();

// The process that made the file `name`, by its name; 0 when `name` is no name that
// temporaryName() gives.
qint64 temporaryNameOwner(QStringView name);

}  // namespace data
