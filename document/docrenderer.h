#pragma once

#include "docrender.h"
#include "familylibraries.h"

#include <QByteArray>

// The docrender family library: loaded once by InitDocRenderer and never unloaded.

// Every entry point of docrender.so, in look-up order; the first eight are called, the rest only resolved.
#define KALK_DOCRENDER_ENTRY_POINTS(X) \
    X(DocRend_CreateObject) \
    X(DocRend_FreeObject) \
    X(DocRend_LoadXML) \
    X(DocRend_BuildTree) \
    X(DocRend_Paginate) \
    X(DocRend_RenderRange) \
    X(DocRend_GetDocTitle) \
    X(DocRend_GetPageCount) \
    X(DocRend_Render) \
    X(DocRend_GetSavedPagesFileCount) \
    X(DocRend_GetSavedPagesFiles) \
    X(DocRend_Reset) \
    X(DocRend_SetScale) \
    X(DocRend_SetKey) \
    X(DocRend_Encode) \
    X(DocRend_Decode) \
    X(DocRend_GetChildNodeCount) \
    X(DocRend_GetChildNodes) \
    X(DocRend_GetNodeType) \
    X(DocRend_GetPropertyCount) \
    X(DocRend_GetPropertyName) \
    X(DocRend_GetPropertyValue) \
    X(DocRend_FindPropertyIndex)

// One pointer per entry point, named like it; null until InitDocRenderer succeeds, then valid for the run.
KALK_DOCRENDER_ENTRY_POINTS(KALK_DECLARE_ENTRY_POINT)

// Loads the library from Path and resolves its 23 entry points; raises Exception
// "Cannot initialize docrender.so" when it cannot load it, the same with "." when a name is missing.
void InitDocRenderer(const QByteArray &Path);
bool DocRendererLoaded();
