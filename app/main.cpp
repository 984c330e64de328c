// The program is the libraries beside it. The executable loads the core library (conversion, documents,
// the command line) and hands over: to the command line when there are arguments, otherwise to the
// window program, which the core loads from the window library. It links none of Qt or its own: the
// dynamic loader looks up the symbols of every library loaded later in the executable's libraries
// first, and with none that walk stays short for the toolkit's GUI libraries and plugins.
#ifdef _WIN32
#include <windows.h>
#else
#include "modulefile.h"

#include <climits>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>
#endif

#include <cstdio>

namespace {

using TProgramEntry = int (*)(int argc, char **argv);

#ifndef _WIN32
// The core library from the executable's own folder, links resolved: that folder, the folders above
// it, the file and everything beside it are looked at first (TModuleFile), since the toolkit takes
// its plugins from there and, without /proc, the dynamic loader the core's own libraries. (A bare name
// would be searched for in the run path of dlopen's caller, which is a sanitizer's interceptor in
// the checked builds.) Without /proc the name is searched for as a linked library's would be:
// LD_LIBRARY_PATH, then the system's folders; never the current directory.
void *LoadCore()
{
    static const char name[] = "libkalk_core.so";
    char path[PATH_MAX + sizeof name];
    const ssize_t length = ::readlink("/proc/self/exe", path, PATH_MAX);
    if (length > 0) {
        path[length] = '\0';
        if (char *slash = std::strrchr(path, '/')) {
            std::memcpy(slash + 1, name, sizeof name);
            TModuleFile core(path);
            core.LookBeside();
            if (core.Verdict() != TModuleFile::TVerdict::Loadable) {
                std::fprintf(stderr, "%s\n", core.Reason());
                return nullptr;
            }
            void *library = core.Load();
            if (!library && *core.Reason())
                std::fprintf(stderr, "%s\n", core.Reason());
            return library;
        }
    }
    void *library = dlopen(name, RTLD_LAZY | RTLD_LOCAL);
    if (!library)
        std::fprintf(stderr, "%s\n", dlerror());
    return library;
}
#endif

TProgramEntry CoreEntry(const char *name)
{
#ifdef _WIN32
    // From the program's folder and the system's only, never from the current directory.
    HMODULE core = LoadLibraryExW(L"kalk_core.dll", nullptr,
                                  LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    return core ? reinterpret_cast<TProgramEntry>(GetProcAddress(core, name)) : nullptr;
#else
    void *core = LoadCore();
    return core ? reinterpret_cast<TProgramEntry>(dlsym(core, name)) : nullptr;
#endif
}

} // namespace

int main(int argc, char **argv)
{
    // The window takes no arguments; with arguments the program converts on the command line.
    const TProgramEntry run = CoreEntry(argc > 1 ? "KalkRunCommandLine" : "KalkRunWindowProgram");
    if (!run) {
        std::fputs("Nie można załadować biblioteki programu. Ponowna instalacja programu może rozwiązać problem.\n",
                   stderr);
        return 1;
    }
    return run(argc, argv);
}
