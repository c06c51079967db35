#include "font_configuration.h"

#if defined(TESSOLARIO_FONTCONFIG)
#include <fontconfig/fontconfig.h>
#endif

namespace app {

FontConfigurationReader::FontConfigurationReader()
{
#if defined(TESSOLARIO_FONTCONFIG)
    // Safe beside any other reader: fontconfig keeps the first configuration made
    // and drops a second made at the same time.
    m_reading = std::jthread([] { FcInit(); });
#endif
}

void FontConfigurationReader::wait()
{
    if (m_reading.joinable())
        m_reading.join();
}

}  // namespace app
