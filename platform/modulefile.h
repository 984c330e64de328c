#pragma once

#include <climits>

#include <sys/stat.h>

// Looks at a module file before the dynamic loader maps it, and loads exactly that file. The
// loader trusts the file: a module cut short by an interrupted copy is mapped past its end and the
// program dies of SIGBUS at its first touch, and a module that others can change runs their code.
// A file is loadable only when
// - it, the folder that holds it and every folder that holds a link on the way to it belong to
//   root or to the user running the program, and no one else may write them (a sticky bit does
//   not make such a folder safe: anyone may still add a file to it);
// - every folder above belongs to root or to the user and others may not write it, except a
//   sticky folder that root owns, such as /tmp, which keeps others' hands off what it holds;
// - write by the group counts as write by others, unless the group is the owner's private group
//   (named after the owner, with no other member) and no access list adds anyone to it;
// - it is a regular file that the mode lets someone read and this process can open, and an ELF
//   shared object for this machine whose header tables and loadable segments lie within it.
// The folders are walked by descriptor from /, so what is checked is what the path names; the file
// is loaded through the descriptor it was checked on, so a name changed meanwhile cannot put
// another file in its place, and it is never looked for in sub-folders (haswell/, glibc-hwcaps/...)
// as a search would.
// It uses the C library only: the program checks its own core library with it before any of Qt loads.
class TModuleFile
{
public:
    enum class TVerdict {
        Loadable,
        Missing,             // no file at the path, a link that leads nowhere, or a relative path
        NotRegular,          // a folder, a device, a pipe...
        Unreadable,          // no read bit in its mode, or this process cannot open it or a folder on the way
        OwnedByOthers,       // the file belongs to neither root nor the user
        WritableByOthers,    // others than its owner may write the file
        FolderOwnedByOthers, // a folder on the way belongs to neither root nor the user
        FolderWritableByOthers, // others than its owner may write a folder on the way (see above)
        NotElf,
        OtherMachine,        // another class, byte order or architecture than this program
        NotSharedObject,     // an executable or an object file
        Damaged,             // truncated, or header tables and segments beyond the end of the file
    };

    // Opens the file at path, an absolute path; links are followed and every folder passed is looked at.
    explicit TModuleFile(const char *path) noexcept;
    ~TModuleFile();
    TModuleFile(const TModuleFile &) = delete;
    TModuleFile &operator=(const TModuleFile &) = delete;

    TVerdict Verdict() const noexcept { return FVerdict; }
    // The file looked at, absolute and without links; empty when the walk did not reach one.
    const char *File() const noexcept { return FFile; }
    // Why the file cannot be loaded, one Polish sentence naming the file or folder at fault; empty
    // when it is loadable.
    const char *Reason() const noexcept { return FReason; }
    // Whether the verdict is about who owns or may write the file or a folder on its way.
    bool RefusedForOthers() const noexcept;

    // Also looks at everything beside a loadable file, and in the folders beside it a few levels
    // down: the toolkit takes its plugins from sub-folders of the program's folder (platforms/,
    // styles/...), and without /proc, when a library is loaded by its path, the dynamic loader
    // takes the libraries it needs from $ORIGIN and its sub-folders (glibc-hwcaps/...).
    // Each must belong to root or the user, and no one else may write a folder or file of them.
    void LookBeside() noexcept;

    // The loader's handle of the file looked at, only when loadable; null otherwise, Reason() then
    // holding the loader's own message when it was asked. The loader is given the open descriptor
    // (/proc/<pid>/fd/N), which stays open for the rest of the run; without /proc, File(), when
    // the name still leads to the file looked at.
    void *Load() noexcept;
    static void *Entry(void *module, const char *name) noexcept;
    static void Unload(void *module) noexcept;
    static const char *LoaderError() noexcept; // dlerror(), never null

    // Remembers whether the last owner and group met are a private group, for a walk over many files.
    struct TGroupCache;

    static TVerdict Check(const char *path) noexcept { return TModuleFile(path).Verdict(); }
    // The checks of an open file: what it is, who owns it and may write it, and its ELF structure.
    static TVerdict CheckOpenFile(int fd) noexcept;

private:
    void Refuse(TVerdict verdict, const char *culprit, const struct stat *status) noexcept;
    bool LookInto(int folder, char *path, int depth, TGroupCache &groups) noexcept;

    TVerdict FVerdict = TVerdict::Missing;
    int FFd = -1;
    char FFile[PATH_MAX] = {};
    char FReason[PATH_MAX + 256] = {};
};
