#pragma once

#include <thread>

// Reads the system's font configuration on a thread of its own. Fontconfig parses some sixty files
// of its configuration the first time a font is looked for, which is a few milliseconds of a window
// program's start; begun before the application object is made, that work runs beside Qt's own
// start-up instead of after it. Fontconfig makes its configuration once, whichever thread asks first.
// Where Qt does not use fontconfig this does nothing. The thread is joined when the object ends.
class TFontConfigWarmUp
{
public:
    TFontConfigWarmUp();

private:
    std::jthread FThread;
};
