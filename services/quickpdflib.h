#pragma once

#include "familylibraries.h"
#include "quickpdf.h"

#include <QByteArray>

// Wrapper of the quickpdf family library. Start-up loads it; nothing of it is called afterwards.

// Every entry point of quickpdf.so, in look-up order.
#define KALK_QUICKPDF_ENTRY_POINTS(X) \
    X(QuickPDFLibraryVersion) \
    X(QuickPDFCreateDocument) \
    X(QuickPDFSetPageSize) \
    X(QuickPDFDrawText) \
    X(QuickPDFSaveToFile) \
    X(QuickPDFRemoveDocument) \
    X(QuickPDFReleaseLibrary)

// One pointer per entry point, named like it; null until InitQuickPDF succeeds, then valid for the run.
KALK_QUICKPDF_ENTRY_POINTS(KALK_DECLARE_ENTRY_POINT)

// Loads the library from Path and resolves all its entry points; raises Exception
// "Cannot initialize quickpdf.so" when it cannot be loaded and "Cannot initialize quickpdf.so."
// when a name is missing (the library is then unloaded and no pointer changes).
void InitQuickPDF(const QByteArray &Path);
bool QuickPDFLoaded();
