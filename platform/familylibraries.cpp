#include "familylibraries.h"

#include "exception.h"
#include "modulefile.h"

#include <QLibrary>

#include <memory>
#include <vector>

namespace {

// The loaded modules; a QLibrary leaves its module loaded when it is destroyed at exit.
std::vector<std::unique_ptr<QLibrary>> &LoadedModules()
{
    static std::vector<std::unique_ptr<QLibrary>> modules;
    return modules;
}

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
    QByteArray file;
    if (TModuleFile::Check(path, &file) != TModuleFile::TVerdict::Loadable)
        throw Exception(message);
    // Never unloaded: the pointers stay valid until the process ends.
    auto module = std::make_unique<QLibrary>(QString::fromLocal8Bit(file));
    if (!module->load())
        throw Exception(message);
    std::vector<void *> addresses;
    addresses.reserve(entryPoints.size());
    for (const TEntryPoint &entryPoint : entryPoints) {
        void *address = reinterpret_cast<void *>(module->resolve(entryPoint.Name));
        if (!address) {
            module->unload();
            throw Exception(message + missingSuffix);
        }
        addresses.push_back(address);
    }
    for (std::size_t i = 0; i < entryPoints.size(); ++i)
        entryPoints[i].Store(addresses[i]);
    LoadedModules().push_back(std::move(module));
}
