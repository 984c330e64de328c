#include "libraryloader.h"

#include "appcommons.h"
#include "docrenderer.h"
#include "geometricslib.h"
#include "imagelibrary.h"
#include "quickpdflib.h"
#include "strconvlib.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QByteArray FamilyLibraryPath(TFamilyLibrary library)
{
    const QString folder = MyApp()->GetDirectory();
    // Without the program's folder there is nowhere to look; the current directory never stands in.
    if (folder.isEmpty())
        return {};
    const QString file = FamilyLibraryFileName(library);
    const QString besideProgram = folder + file;
    // isFile follows links: a link to a missing file does not count as the library being there.
    if (QFileInfo(besideProgram).isFile())
        return QFile::encodeName(besideProgram);
    // The family's shared folder is a sibling of the program's folder (which has its links resolved).
    const QString shared = QDir::cleanPath(folder + QStringLiteral("../Shared"));
    const QString sharedResolved = QFileInfo(shared).canonicalFilePath();
    return QFile::encodeName((sharedResolved.isEmpty() ? shared : sharedResolved) + u'/' + file);
}

void InitFamilyLibrary(TFamilyLibrary library, const QByteArray &path)
{
    switch (library) {
    case TFamilyLibrary::StrConv: InitStrConv(path); return;
    case TFamilyLibrary::DocRender: InitDocRenderer(path); return;
    case TFamilyLibrary::Geometrics: InitGeometricsLib(path); return;
    case TFamilyLibrary::ImageLib: InitImageLib(path); return;
    case TFamilyLibrary::QuickPDF: InitQuickPDF(path); return;
    }
}

QString LibraryLoadErrorMessage(TFamilyLibrary library, const std::exception *error)
{
    const QString message = QStringLiteral("Nie można załadować biblioteki ") + FamilyLibraryFileName(library)
        + QStringLiteral(" lub jej wersja jest nieprawidłowa. Program nie może kontynuować pracy. "
                         "Ponowna instalacja programu może rozwiązać problem.");
    // Reinstalling does not help there: the user is told which file or folder to see to.
    if (const auto *refused = dynamic_cast<const EModuleRefused *>(error))
        return message + u' ' + refused->Reason();
    return message;
}
