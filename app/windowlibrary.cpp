#include "windowlibrary.h"

#include "appcommons.h"
#include "exception.h"
#include "modulefile.h"

#include <QFile>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

#ifdef Q_OS_WIN
const char WindowLibraryName[] = "kalk_window.dll";
#else
const char WindowLibraryName[] = "libkalk_window.so";
#endif

QString CannotLoad(const QString &why)
{
    return QStringLiteral("Nie można załadować biblioteki okna programu. ") + why;
}

void *LoadWindowLibrary()
{
    const QString folder = MyApp()->GetDirectory();
    if (folder.isEmpty()) {
        // Without the program's folder the dynamic loader finds the library where it found the
        // program's own libraries; never in the current directory.
#ifdef Q_OS_WIN
        void *library = LoadLibraryExA(WindowLibraryName, nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
#else
        void *library = dlopen(WindowLibraryName, RTLD_LAZY | RTLD_LOCAL);
#endif
        if (!library)
            throw Exception(CannotLoad(QString::fromLocal8Bit(TModuleFile::LoaderError())));
        return library;
    }
    // The file is looked at as the family modules are: a damaged one would crash the program, one
    // that others can change would run their code.
    const QByteArray path = QFile::encodeName(folder) + WindowLibraryName;
    TModuleFile file(path.constData());
    if (file.Verdict() != TModuleFile::TVerdict::Loadable)
        throw Exception(CannotLoad(QString::fromUtf8(file.Reason())));
    void *library = file.Load();
    if (!library) {
        throw Exception(QStringLiteral("Nie można załadować biblioteki okna programu (%1).")
                            .arg(QString::fromLocal8Bit(file.Reason())));
    }
    return library;
}

} // namespace

void *WindowLibraryEntry(const char *name)
{
    // Loaded once and kept for the rest of the run.
    static void *library = nullptr;
    if (!library)
        library = LoadWindowLibrary();
    void *entry = TModuleFile::Entry(library, name);
    if (!entry) {
        throw Exception(QStringLiteral("Biblioteka okna programu nie ma funkcji %1.")
                            .arg(QLatin1String(name)));
    }
    return entry;
}

extern "C" int KalkRunWindowProgram(int argc, char **argv)
{
    try {
        const auto run = reinterpret_cast<KalkRunApplication_t>(WindowLibraryEntry("KalkRunApplication"));
        return run(argc, argv);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", ExceptionDisplayText(ExceptionMessage(error)).toUtf8().constData());
        return 1;
    }
}
