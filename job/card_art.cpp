/*
 * Builds the art for the caller, constructing both pictures from Qt resource paths on each call.
 */
#include "card_art.h"

#include "program_info.h"

namespace job {

printing::CardArt cardArt()
{
    return {QImage(QStringLiteral(":/assets/logo_cg.ico")), QImage(QStringLiteral(":/assets/tessolario.ico")),
            QString::fromUtf8(program_info::kAuthorCredit)};
}

}  // namespace job
