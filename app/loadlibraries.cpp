/*
 * Loads each library in FamilyLibraries order; the first failure shows its error box and stops the
 * loop, so later libraries are not tried.
 */
#include "libraryloader.h"

#include "messageboxes.h"

bool LoadLibraries()
{
    for (const TFamilyLibrary library : FamilyLibraries) {
        try {
            InitFamilyLibrary(library, FamilyLibraryPath(library));
        } catch (const std::exception &error) {
            ErrorMsg(LibraryLoadErrorMessage(library, &error));
            return false;
        } catch (...) {
            // A non-standard exception gets the plain message, with no refusal reason.
            ErrorMsg(LibraryLoadErrorMessage(library));
            return false;
        }
    }
    return true;
}
