/*
 * Starts FcInit on a thread that the member jthread joins.
 */
#include "fontconfigwarmup.h"

#ifdef KALK_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

TFontConfigWarmUp::TFontConfigWarmUp()
{
#ifdef KALK_HAVE_FONTCONFIG
    FThread = std::jthread([] { FcInit(); });
#endif
}
