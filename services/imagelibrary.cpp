#include "imagelibrary.h"

KALK_IMAGELIB_ENTRY_POINTS(KALK_DEFINE_ENTRY_POINT)

void InitImageLib(const QByteArray &Path)
{
    static constexpr TEntryPoint EntryPoints[] = {KALK_IMAGELIB_ENTRY_POINTS(KALK_ENTRY_POINT)};
    LoadFamilyLibrary(TFamilyLibrary::ImageLib, Path, EntryPoints, QStringLiteral("."));
}

bool ImageLibLoaded()
{
    // The pointers are set together, and only once every name has resolved.
    return ImageLib_ContextBitmap_Create != nullptr;
}
