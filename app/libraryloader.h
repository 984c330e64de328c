#pragma once

#include "familylibraries.h"

#include <QByteArray>
#include <QString>

#include <exception>

// Where the library is loaded from: the program's folder when the file exists there (links
// followed), otherwise the family's shared folder beside it, "<program folder>/../Shared/", as an
// absolute path with links resolved. Empty when the program's folder is not known.
QByteArray FamilyLibraryPath(TFamilyLibrary library);

// Calls the library's own initialiser with path; raises its Exception when it cannot load it.
void InitFamilyLibrary(TFamilyLibrary library, const QByteArray &path);

// The Polish text shown when the library cannot be loaded; for a module refused because others
// could change it (EModuleRefused), followed by which file or folder and why.
QString LibraryLoadErrorMessage(TFamilyLibrary library, const std::exception *error = nullptr);

// Loads the five libraries in order; on the first failure shows the error box and returns false
// without trying the rest.
bool LoadLibraries();
