#include "geometricslib.h"

KALK_GEOMETRICS_ENTRY_POINTS(KALK_DEFINE_ENTRY_POINT)

void InitGeometricsLib(const QByteArray &Path)
{
    static constexpr TEntryPoint EntryPoints[] = {KALK_GEOMETRICS_ENTRY_POINTS(KALK_ENTRY_POINT)};
    LoadFamilyLibrary(TFamilyLibrary::Geometrics, Path, EntryPoints, QStringLiteral("."));
}

bool GeometricsLibLoaded()
{
    // The pointers are set together, and only once every name has resolved.
    return Geom_CenterRectangle != nullptr;
}
