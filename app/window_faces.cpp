#include "window_faces.h"

#include <QFont>

namespace app {

SystemFace faceOnThisSystem(const QString& face, const QStringList& families)
{
    // The family as the system spells it, or empty where it has none of that name.
    auto found = [&](const QString& name) {
        for (const QString& family : families) {
            // "Family [Foundry]" where more than one foundry makes a family
            const QString spelt = family.section(QStringLiteral(" ["), 0, 0);
            if (spelt.compare(name, Qt::CaseInsensitive) == 0)
                return spelt;
        }
        return QString();
    };
    if (const QString family = found(face); !family.isEmpty())
        return {family, false};
    for (const QString& substitute : QFont::substitutes(face)) {
        if (const QString family = found(substitute); !family.isEmpty())
            return {family, true};
    }
    return {face, true};
}

}  // namespace app
