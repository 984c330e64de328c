#include "windowlibrary.h"

#include "appcommons.h"
#include "exception.h"
#include "modulefile.h"

#include <QFile>
#include <QLibrary>

#include <cstdio>

namespace {

QString WindowLibraryFile()
{
    // Without the program's folder the dynamic loader finds the library where it found the
    // program's own libraries; never in the current directory.
    const QString folder = MyApp()->GetDirectory();
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("kalk_window.dll");
#else
    const QString name = QStringLiteral("libkalk_window.so");
#endif
    return folder.isEmpty() ? name : folder + name;
}

} // namespace

void *WindowLibraryEntry(const char *name)
{
    // Loaded once and kept for the rest of the run.
    static const QString file = WindowLibraryFile();
    static QLibrary library;
    if (!library.isLoaded()) {
        QByteArray checked = QFile::encodeName(file);
        if (file.contains(u'/')
            && TModuleFile::Check(QFile::encodeName(file), &checked) != TModuleFile::TVerdict::Loadable) {
            throw Exception(QStringLiteral("Nie można załadować biblioteki okna programu (%1: plik uszkodzony "
                                           "lub zapisywalny dla innych użytkowników).")
                                .arg(file));
        }
        library.setFileName(QFile::decodeName(checked));
        if (!library.load())
            throw Exception(QStringLiteral("Nie można załadować biblioteki okna programu (%1).")
                                .arg(library.errorString()));
    }
    void *entry = reinterpret_cast<void *>(library.resolve(name));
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
