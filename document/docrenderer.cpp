#include "docrenderer.h"

KALK_DOCRENDER_ENTRY_POINTS(KALK_DEFINE_ENTRY_POINT)

void InitDocRenderer(const QByteArray &Path)
{
    static constexpr TEntryPoint EntryPoints[] = {KALK_DOCRENDER_ENTRY_POINTS(KALK_ENTRY_POINT)};
    LoadFamilyLibrary(TFamilyLibrary::DocRender, Path, EntryPoints, QStringLiteral("."));
}

bool DocRendererLoaded()
{
    // The pointers are set together, and only once every name has resolved.
    return DocRend_CreateObject != nullptr;
}
