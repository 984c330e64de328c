#include "quickpdflib.h"

KALK_QUICKPDF_ENTRY_POINTS(KALK_DEFINE_ENTRY_POINT)

// Checks that the module loads and exports every entry point of its header; nothing is called.
void InitQuickPDF(const QByteArray &Path)
{
    static constexpr TEntryPoint EntryPoints[] = {KALK_QUICKPDF_ENTRY_POINTS(KALK_ENTRY_POINT)};
    LoadFamilyLibrary(TFamilyLibrary::QuickPDF, Path, EntryPoints, QStringLiteral("."));
}

bool QuickPDFLoaded()
{
    // The pointers are set together, and only once every name has resolved.
    return QuickPDFLibraryVersion != nullptr;
}
