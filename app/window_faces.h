#pragma once

#include <QString>
#include <QStringList>

namespace app {

// A face the window was drawn in, as this system has it.
struct SystemFace {
    QString family;            // the name the window's fonts ask for, as the system spells it
    bool substituted = false;  // the system lacks the face itself
};

// The faces the window was drawn in exist only on Windows. Where the system's
// `families` (as QFontDatabase lists them) hold `face`, the window asks for it;
// elsewhere for the first of its substitutes (QFont::substitutes) they hold, by
// name, so that Qt looks up one face and not the missing one first, then its
// substitute, each with a list of fallbacks; with neither, for `face`, and Qt
// falls back as for any missing face.
SystemFace faceOnThisSystem(const QString& face, const QStringList& families);

}  // namespace app
