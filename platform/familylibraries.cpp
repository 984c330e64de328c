#include "familylibraries.h"

#include "modulefile.h"

#include <vector>

namespace {

const char *BaseName(TFamilyLibrary library)
{
    switch (library) {
    case TFamilyLibrary::StrConv: return "strconv";
    case TFamilyLibrary::DocRender: return "docrender";
    case TFamilyLibrary::Geometrics: return "geometrics";
    case TFamilyLibrary::ImageLib: return "imagelib";
    case TFamilyLibrary::QuickPDF: return "quickpdf";
    }
    return "";
}

} // namespace

QString FamilyLibraryFileName(TFamilyLibrary library)
{
#ifdef Q_OS_WIN
    return QString::fromLatin1(BaseName(library)) + QStringLiteral(".dll");
#else
    return QString::fromLatin1(BaseName(library)) + QStringLiteral(".so");
#endif
}

void LoadFamilyLibrary(TFamilyLibrary library, const QByteArray &path, std::span<const TEntryPoint> entryPoints,
                       const QString &missingSuffix)
{
    const QString message = QStringLiteral("Cannot initialize ") + FamilyLibraryFileName(library);
    // The file is looked at first: the dynamic loader would run what others planted or crash on
    // a damaged file. What was looked at is what is loaded.
    TModuleFile file(path.constData());
    if (file.RefusedForOthers())
        throw EModuleRefused(message, QString::fromUtf8(file.Reason()));
    // Never unloaded: the pointers stay valid until the process ends.
    void *module = file.Load();
    if (!module)
        throw Exception(message);
    std::vector<void *> addresses;
    addresses.reserve(entryPoints.size());
    for (const TEntryPoint &entryPoint : entryPoints) {
        void *address = TModuleFile::Entry(module, entryPoint.Name);
        if (!address) {
            TModuleFile::Unload(module);
            throw Exception(message + missingSuffix);
        }
        addresses.push_back(address);
    }
    for (std::size_t i = 0; i < entryPoints.size(); ++i)
        entryPoints[i].Store(addresses[i]);
}
