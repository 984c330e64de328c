#include "modulefile.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <cerrno>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

#if defined(__ELF__)
#include <link.h>

// The linker's name for this library's own ELF header: the machine the modules must match.
extern "C" const ElfW(Ehdr) __ehdr_start __attribute__((visibility("hidden")));
#endif

namespace {

using TVerdict = TModuleFile::TVerdict;

#if !defined(_WIN32)

// Closes the descriptor on every way out.
class TDescriptor
{
public:
    explicit TDescriptor(int fd = -1) noexcept : FFd(fd) {}
    ~TDescriptor()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TDescriptor(const TDescriptor &) = delete;
    TDescriptor &operator=(const TDescriptor &) = delete;
    int Get() const noexcept { return FFd; }
    void Reset(int fd) noexcept
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = fd;
    }
    int Release() noexcept
    {
        const int fd = FFd;
        FFd = -1;
        return fd;
    }

private:
    int FFd;
};

// Enough for the account and group entries of any machine we know; a longer one cannot be told.
constexpr std::size_t EntryBuffer = 16384;

bool TrustedOwner(uid_t owner) noexcept
{
    return owner == 0 || owner == ::geteuid();
}

// The group is the owner's private group: named after the owner, and no one else in it, neither
// as a listed member nor by the account's own group. Anything that cannot be read counts as no.
bool IsPrivateGroup(uid_t owner, gid_t group) noexcept
{
    char accountBuffer[EntryBuffer];
    passwd account;
    passwd *found = nullptr;
    if (::getpwuid_r(owner, &account, accountBuffer, sizeof accountBuffer, &found) != 0 || !found)
        return false;
    char groupBuffer[EntryBuffer];
    struct group entry;
    struct group *groupFound = nullptr;
    if (::getgrgid_r(group, &entry, groupBuffer, sizeof groupBuffer, &groupFound) != 0 || !groupFound)
        return false;
    if (std::strcmp(entry.gr_name, account.pw_name) != 0)
        return false;
    for (char **member = entry.gr_mem; *member; ++member) {
        if (std::strcmp(*member, account.pw_name) != 0)
            return false;
    }
    bool alone = true;
    char otherBuffer[EntryBuffer];
    passwd other;
    passwd *next = nullptr;
    ::setpwent();
    for (;;) {
        const int error = ::getpwent_r(&other, otherBuffer, sizeof otherBuffer, &next);
        if (error == ENOENT || (error == 0 && !next))
            break;
        if (error != 0 || (next->pw_gid == group && next->pw_uid != owner)) {
            alone = false;
            break;
        }
    }
    ::endpwent();
    return alone;
}

// An access list lets named users and groups in with the rights the group bits show (its mask).
// One that cannot be read counts as there.
bool HasAccessList(int fd, bool folder) noexcept
{
    // Folders are held open for their path only; the list is read through a descriptor of their own.
    TDescriptor readable(folder ? ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : ::dup(fd));
    if (readable.Get() < 0)
        return true;
    if (::fgetxattr(readable.Get(), "system.posix_acl_access", nullptr, 0) >= 0)
        return true;
    return errno != ENODATA && errno != ENOTSUP;
}

} // namespace

// The files of a folder share their owner and group: the accounts are read once for all of them.
struct TModuleFile::TGroupCache
{
    uid_t Owner = uid_t(-1);
    gid_t Group = gid_t(-1);
    bool Private = false;

    bool IsPrivate(uid_t owner, gid_t group) noexcept
    {
        if (owner != Owner || group != Group) {
            Owner = owner;
            Group = group;
            Private = IsPrivateGroup(owner, group);
        }
        return Private;
    }
};

namespace {

using TGroupCache = TModuleFile::TGroupCache;

// Others than the owner may write it: o+w, or g+w for a group that is more than the owner.
bool WritableByOthers(const struct stat &status, int fd, TGroupCache *groups = nullptr) noexcept
{
    if (status.st_mode & S_IWOTH)
        return true;
    if (!(status.st_mode & S_IWGRP))
        return false;
    const bool privateGroup = groups ? groups->IsPrivate(status.st_uid, status.st_gid)
                                     : IsPrivateGroup(status.st_uid, status.st_gid);
    return !privateGroup || HasAccessList(fd, S_ISDIR(status.st_mode));
}

// holds: the folder holds the module or a link on the way to it, so whoever may write it chooses
// what is loaded. A folder that is only passed through may be a sticky one that root owns.
TVerdict CheckFolder(int fd, bool holds, struct stat *status) noexcept
{
    if (::fstat(fd, status) != 0)
        return TVerdict::Unreadable;
    if (!TrustedOwner(status->st_uid))
        return TVerdict::FolderOwnedByOthers;
    if (!holds && status->st_uid == 0 && (status->st_mode & S_ISVTX))
        return TVerdict::Loadable;
    return WritableByOthers(*status, fd) ? TVerdict::FolderWritableByOthers : TVerdict::Loadable;
}

// folder + "/" + name into out; false when it does not fit.
bool JoinPath(char *out, std::size_t size, const char *folder, const char *name) noexcept
{
    const bool root = folder[0] == '/' && folder[1] == '\0';
    const int length = std::snprintf(out, size, "%s%s%s", folder, root ? "" : "/", name);
    return length >= 0 && std::size_t(length) < size;
}

void DropLastName(char *path) noexcept
{
    char *slash = std::strrchr(path, '/');
    if (slash == path)
        path[1] = '\0';
    else if (slash)
        *slash = '\0';
}

void OwnerName(uid_t owner, char *out, std::size_t size) noexcept
{
    char buffer[EntryBuffer];
    passwd account;
    passwd *found = nullptr;
    if (::getpwuid_r(owner, &account, buffer, sizeof buffer, &found) == 0 && found)
        std::snprintf(out, size, "%s", account.pw_name);
    else
        std::snprintf(out, size, "%u", unsigned(owner));
}

void GroupName(gid_t group, char *out, std::size_t size) noexcept
{
    char buffer[EntryBuffer];
    struct group entry;
    struct group *found = nullptr;
    if (::getgrgid_r(group, &entry, buffer, sizeof buffer, &found) == 0 && found)
        std::snprintf(out, size, "%s", entry.gr_name);
    else
        std::snprintf(out, size, "%u", unsigned(group));
}

#endif

#if defined(__ELF__)

// Whether length bytes from offset lie within a file of size bytes.
bool WithinFile(std::uint64_t offset, std::uint64_t length, std::uint64_t size) noexcept
{
    return offset <= size && length <= size - offset;
}

bool ReadAt(int fd, void *buffer, std::size_t length, std::uint64_t offset) noexcept
{
    auto *bytes = static_cast<char *>(buffer);
    while (length > 0) {
        const ssize_t got = ::pread(fd, bytes, length, static_cast<off_t>(offset));
        if (got <= 0)
            return false;
        bytes += got;
        length -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

// Reads count entries of a table at offset a few at a time and hands each to check, which
// returns false to stop; false when a read fails or check stopped.
template <typename Entry, typename Check>
bool EachEntry(int fd, std::uint64_t offset, std::uint64_t count, Check check) noexcept
{
    Entry entries[32];
    while (count > 0) {
        const std::uint64_t now = count < 32 ? count : 32;
        if (!ReadAt(fd, entries, std::size_t(now) * sizeof(Entry), offset))
            return false;
        for (std::uint64_t i = 0; i < now; ++i) {
            if (!check(entries[i]))
                return false;
        }
        offset += now * sizeof(Entry);
        count -= now;
    }
    return true;
}

TVerdict CheckElf(int fd, std::uint64_t size) noexcept
{
    ElfW(Ehdr) header{};
    if (size < EI_NIDENT || !ReadAt(fd, header.e_ident, EI_NIDENT, 0))
        return TVerdict::NotElf;
    if (header.e_ident[EI_MAG0] != ELFMAG0 || header.e_ident[EI_MAG1] != ELFMAG1
        || header.e_ident[EI_MAG2] != ELFMAG2 || header.e_ident[EI_MAG3] != ELFMAG3)
        return TVerdict::NotElf;
    if (header.e_ident[EI_CLASS] != __ehdr_start.e_ident[EI_CLASS]
        || header.e_ident[EI_DATA] != __ehdr_start.e_ident[EI_DATA])
        return TVerdict::OtherMachine;
    if (size < sizeof header || !ReadAt(fd, &header, sizeof header, 0))
        return TVerdict::Damaged;
    if (header.e_machine != __ehdr_start.e_machine)
        return TVerdict::OtherMachine;
    if (header.e_ident[EI_VERSION] != EV_CURRENT || header.e_version != EV_CURRENT)
        return TVerdict::NotElf;
    if (header.e_type != ET_DYN)
        return TVerdict::NotSharedObject;
    if (header.e_ehsize < sizeof header)
        return TVerdict::Damaged;

    // Program headers: every loadable segment and the dynamic section read from the file must be in it.
    if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0 || header.e_phnum == PN_XNUM
        || !WithinFile(header.e_phoff, std::uint64_t(header.e_phnum) * header.e_phentsize, size))
        return TVerdict::Damaged;
    bool loadable = false;
    bool dynamic = false;
    const bool segmentsInFile = EachEntry<ElfW(Phdr)>(fd, header.e_phoff, header.e_phnum, [&](const ElfW(Phdr) &segment) noexcept {
        if (segment.p_type != PT_LOAD && segment.p_type != PT_DYNAMIC)
            return true;
        if (!WithinFile(segment.p_offset, segment.p_filesz, size))
            return false;
        if (segment.p_type == PT_DYNAMIC) {
            dynamic = true;
            return true;
        }
        loadable = true;
        return segment.p_filesz <= segment.p_memsz;
    });
    if (!segmentsInFile || !loadable || !dynamic)
        return TVerdict::Damaged;

    // Section headers are optional; when present, the table and every section with contents
    // must be in the file (a cut copy loses them first: they sit at its end).
    if (header.e_shoff == 0)
        return TVerdict::Loadable;
    if (header.e_shentsize != sizeof(ElfW(Shdr)) || !WithinFile(header.e_shoff, sizeof(ElfW(Shdr)), size))
        return TVerdict::Damaged;
    std::uint64_t count = header.e_shnum;
    if (count == 0) {
        // More sections than the header's field holds: the count is the first entry's size.
        ElfW(Shdr) first{};
        if (!ReadAt(fd, &first, sizeof first, header.e_shoff))
            return TVerdict::Damaged;
        count = first.sh_size;
    }
    if (count > size / sizeof(ElfW(Shdr)) || !WithinFile(header.e_shoff, count * sizeof(ElfW(Shdr)), size))
        return TVerdict::Damaged;
    const bool sectionsInFile = EachEntry<ElfW(Shdr)>(fd, header.e_shoff, count, [&](const ElfW(Shdr) &section) noexcept {
        return section.sh_type == SHT_NOBITS || section.sh_type == SHT_NULL
            || WithinFile(section.sh_offset, section.sh_size, size);
    });
    return sectionsInFile ? TVerdict::Loadable : TVerdict::Damaged;
}

#endif

} // namespace

#if defined(_WIN32)

// Here the file is only found; the loader is asked for exactly that path, without a search.
TModuleFile::TModuleFile(const char *path) noexcept
{
    if (!path || !*path || std::strlen(path) >= sizeof FFile)
        return;
    std::strcpy(FFile, path);
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        std::snprintf(FReason, sizeof FReason, "Nie znaleziono pliku %s.", path);
        return;
    }
    FVerdict = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? TVerdict::NotRegular : TVerdict::Loadable;
}

TModuleFile::~TModuleFile() = default;

void *TModuleFile::Load() noexcept
{
    return FVerdict == TVerdict::Loadable ? LoadLibraryExA(FFile, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH) : nullptr;
}

void *TModuleFile::Entry(void *module, const char *name) noexcept
{
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void TModuleFile::Unload(void *module) noexcept
{
    FreeLibrary(static_cast<HMODULE>(module));
}

const char *TModuleFile::LoaderError() noexcept
{
    return "LoadLibrary";
}

TModuleFile::TVerdict TModuleFile::CheckOpenFile(int) noexcept
{
    return TVerdict::Loadable;
}

void TModuleFile::LookBeside() noexcept
{
}

void TModuleFile::Refuse(TVerdict verdict, const char *, const struct stat *) noexcept
{
    FVerdict = verdict;
}

#else

TModuleFile::TModuleFile(const char *path) noexcept
{
    // Never read against the current directory, whose owner may be anyone.
    if (!path || path[0] != '/') {
        Refuse(TVerdict::Missing, path ? path : "", nullptr);
        return;
    }
    // What is left to walk, links spliced in front of the rest as they are met.
    char rest[2 * PATH_MAX];
    if (std::strlen(path) >= sizeof rest / 2) {
        Refuse(TVerdict::Missing, path, nullptr);
        return;
    }
    std::strcpy(rest, path);
    char here[PATH_MAX] = "/";
    TDescriptor folder(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat status{};
    TVerdict verdict = folder.Get() < 0 ? TVerdict::Unreadable : CheckFolder(folder.Get(), false, &status);
    if (verdict != TVerdict::Loadable) {
        Refuse(verdict, here, &status);
        return;
    }
    int links = 0;
    char *cursor = rest;
    for (;;) {
        while (*cursor == '/')
            ++cursor;
        if (!*cursor) {
            Refuse(TVerdict::NotRegular, here, nullptr); // the path names a folder
            return;
        }
        char *end = std::strchr(cursor, '/');
        const bool last = !end || end[std::strspn(end, "/")] == '\0';
        char name[NAME_MAX + 1];
        const std::size_t length = end ? std::size_t(end - cursor) : std::strlen(cursor);
        if (length > NAME_MAX) {
            Refuse(TVerdict::Missing, path, nullptr);
            return;
        }
        std::memcpy(name, cursor, length);
        name[length] = '\0';
        cursor += length;

        if (std::strcmp(name, ".") == 0 && !last)
            continue;
        if (std::strcmp(name, "..") == 0 && !last) {
            // The parent was passed on the way down; it is looked at again, being opened anew.
            folder.Reset(::openat(folder.Get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
            DropLastName(here);
            verdict = folder.Get() < 0 ? TVerdict::Unreadable : CheckFolder(folder.Get(), false, &status);
            if (verdict != TVerdict::Loadable) {
                Refuse(verdict, here, &status);
                return;
            }
            continue;
        }
        struct stat entry;
        if (::fstatat(folder.Get(), name, &entry, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == EACCES)
                Refuse(TVerdict::Unreadable, here, nullptr);
            else
                Refuse(TVerdict::Missing, path, nullptr);
            return;
        }
        if (S_ISLNK(entry.st_mode)) {
            // Whoever may write the folder that holds a link chooses where it leads.
            verdict = CheckFolder(folder.Get(), true, &status);
            if (verdict != TVerdict::Loadable) {
                Refuse(verdict, here, &status);
                return;
            }
            char target[PATH_MAX];
            const ssize_t size = ::readlinkat(folder.Get(), name, target, sizeof target - 1);
            if (size <= 0 || ++links > 40) {
                Refuse(TVerdict::Missing, path, nullptr);
                return;
            }
            target[size] = '\0';
            char spliced[sizeof rest];
            const int total = std::snprintf(spliced, sizeof spliced, "%s/%s", target, cursor);
            if (total < 0 || std::size_t(total) >= sizeof spliced) {
                Refuse(TVerdict::Missing, path, nullptr);
                return;
            }
            std::strcpy(rest, spliced);
            cursor = rest;
            if (target[0] == '/') {
                folder.Reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                std::strcpy(here, "/");
                verdict = folder.Get() < 0 ? TVerdict::Unreadable : CheckFolder(folder.Get(), false, &status);
                if (verdict != TVerdict::Loadable) {
                    Refuse(verdict, here, &status);
                    return;
                }
            }
            continue;
        }
        char named[PATH_MAX];
        if (!JoinPath(named, sizeof named, here, name)) {
            Refuse(TVerdict::Missing, path, nullptr);
            return;
        }
        if (S_ISDIR(entry.st_mode) && !last) {
            // O_NOFOLLOW: a link put in its place since is not passed through unchecked.
            folder.Reset(::openat(folder.Get(), name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            std::strcpy(here, named);
            if (folder.Get() < 0) {
                Refuse(errno == EACCES ? TVerdict::Unreadable : TVerdict::Missing, here, nullptr);
                return;
            }
            verdict = CheckFolder(folder.Get(), false, &status);
            if (verdict != TVerdict::Loadable) {
                Refuse(verdict, here, &status);
                return;
            }
            continue;
        }
        if (!last) {
            Refuse(TVerdict::Missing, path, nullptr); // a file where a folder should be
            return;
        }
        verdict = CheckFolder(folder.Get(), true, &status);
        if (verdict != TVerdict::Loadable) {
            Refuse(verdict, here, &status);
            return;
        }
        std::strcpy(FFile, named);
        if (!S_ISREG(entry.st_mode)) {
            Refuse(TVerdict::NotRegular, FFile, nullptr);
            return;
        }
        // O_NONBLOCK: the file may have been swapped for a pipe since it was looked at.
        TDescriptor file(::openat(folder.Get(), name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (file.Get() < 0) {
            Refuse(errno == ELOOP ? TVerdict::Missing : TVerdict::Unreadable, FFile, nullptr);
            return;
        }
        verdict = CheckOpenFile(file.Get());
        if (verdict != TVerdict::Loadable) {
            ::fstat(file.Get(), &status);
            Refuse(verdict, FFile, &status);
            return;
        }
        FFd = file.Release();
        FVerdict = TVerdict::Loadable;
        return;
    }
}

TModuleFile::~TModuleFile()
{
    if (FFd >= 0)
        ::close(FFd);
}

void *TModuleFile::Load() noexcept
{
    if (FVerdict != TVerdict::Loadable)
        return nullptr;
    struct stat checked;
    struct stat named;
    if (::fstat(FFd, &checked) != 0)
        return nullptr;
    // The descriptor under a name of this process's own number rather than /proc/self: that one
    // would mean another process's descriptor to gdb and the sanitizers' symbolizer, which read the
    // names the loader keeps. Under it $ORIGIN is /proc/<pid>/fd, where the loader finds nothing.
    char byDescriptor[64];
    std::snprintf(byDescriptor, sizeof byDescriptor, "/proc/%ld/fd/%d", long(::getpid()), FFd);
    const char *name = nullptr;
    if (::stat(byDescriptor, &named) == 0 && named.st_dev == checked.st_dev && named.st_ino == checked.st_ino) {
        name = byDescriptor;
    } else if (::fstatat(AT_FDCWD, FFile, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == checked.st_dev
               && named.st_ino == checked.st_ino) {
        // No /proc: the path, through folders where only root and this user can change what it names.
        name = FFile;
    } else {
        return nullptr;
    }
    void *module = ::dlopen(name, RTLD_LAZY | RTLD_LOCAL);
    if (!module) {
        // The loader's message names the file as the user knows it.
        const char *error = LoaderError();
        const char *at = name == byDescriptor ? std::strstr(error, byDescriptor) : nullptr;
        if (at)
            std::snprintf(FReason, sizeof FReason, "%.*s%s%s", int(at - error), error, FFile, at + std::strlen(byDescriptor));
        else
            std::snprintf(FReason, sizeof FReason, "%s", error);
        return nullptr;
    }
    // The loader knows the module by the descriptor's number: were it closed, a later module opened
    // on the same number would be taken for this one.
    if (name == byDescriptor)
        FFd = -1;
    return module;
}

void *TModuleFile::Entry(void *module, const char *name) noexcept
{
    return ::dlsym(module, name);
}

void TModuleFile::Unload(void *module) noexcept
{
    ::dlclose(module);
}

const char *TModuleFile::LoaderError() noexcept
{
    const char *error = ::dlerror();
    return error ? error : "";
}

void TModuleFile::LookBeside() noexcept
{
    if (FVerdict != TVerdict::Loadable)
        return;
    char folder[PATH_MAX];
    std::strcpy(folder, FFile);
    DropLastName(folder);
    // The folder itself was looked at on the way to the file.
    TDescriptor open(::open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (open.Get() < 0) {
        Refuse(TVerdict::Unreadable, folder, nullptr);
        return;
    }
    TGroupCache groups;
    LookInto(open.Release(), folder, 0, groups);
}

// Takes folder (closed here); path is its name, extended in place while going down.
bool TModuleFile::LookInto(int folder, char *path, int depth, TGroupCache &groups) noexcept
{
    DIR *entries = ::fdopendir(folder);
    if (!entries) {
        ::close(folder);
        Refuse(TVerdict::Unreadable, path, nullptr);
        return false;
    }
    const std::size_t length = std::strlen(path);
    bool fine = true;
    while (const dirent *entry = ::readdir(entries)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat status;
        // Gone meanwhile, or a name too long for any path: nothing loads it by that name.
        if (length + 1 + std::strlen(name) >= PATH_MAX
            || ::fstatat(::dirfd(entries), name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        const bool isFolder = S_ISDIR(status.st_mode);
        // Deeper than the loader's and the toolkit's sub-folders go, nothing is taken by name.
        if (isFolder && depth >= 3)
            continue;
        path[length] = '/';
        std::strcpy(path + length + 1, name);
        if (!TrustedOwner(status.st_uid)) {
            Refuse(isFolder ? TVerdict::FolderOwnedByOthers : TVerdict::OwnedByOthers, path, &status);
            fine = false;
        } else if (isFolder) {
            // One this user may not open holds nothing the loader could open for this user either.
            const int below = ::openat(::dirfd(entries), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (below >= 0 && WritableByOthers(status, below, &groups)) {
                ::close(below);
                Refuse(TVerdict::FolderWritableByOthers, path, &status);
                fine = false;
            } else if (below >= 0) {
                fine = LookInto(below, path, depth + 1, groups);
            }
        } else if (!S_ISLNK(status.st_mode) && (status.st_mode & (S_IWGRP | S_IWOTH))) {
            const TDescriptor file(
                ::openat(::dirfd(entries), name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
            if ((status.st_mode & S_IWOTH) || file.Get() < 0 || WritableByOthers(status, file.Get(), &groups)) {
                Refuse(TVerdict::WritableByOthers, path, &status);
                fine = false;
            }
        }
        path[length] = '\0';
        if (!fine)
            break;
    }
    ::closedir(entries);
    return fine;
}

TModuleFile::TVerdict TModuleFile::CheckOpenFile(int fd) noexcept
{
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return TVerdict::NotRegular;
    if (!TrustedOwner(status.st_uid))
        return TVerdict::OwnedByOthers;
    if (WritableByOthers(status, fd))
        return TVerdict::WritableByOthers;
    // The superuser opens any file; a mode that lets nobody read it still means "not to be used".
    if (!(status.st_mode & (S_IRUSR | S_IRGRP | S_IROTH)))
        return TVerdict::Unreadable;
#if defined(__ELF__)
    return CheckElf(fd, static_cast<std::uint64_t>(status.st_size));
#else
    return TVerdict::Loadable;
#endif
}

void TModuleFile::Refuse(TVerdict verdict, const char *culprit, const struct stat *status) noexcept
{
    FVerdict = verdict;
    char who[256] = "";
    if (status && (verdict == TVerdict::OwnedByOthers || verdict == TVerdict::FolderOwnedByOthers))
        OwnerName(status->st_uid, who, sizeof who);
    // Write by a group alone is named with the group, so that its owner sees which.
    char group[256] = "";
    if (status && !(status->st_mode & S_IWOTH)
        && (verdict == TVerdict::WritableByOthers || verdict == TVerdict::FolderWritableByOthers)
        && !IsPrivateGroup(status->st_uid, status->st_gid)) {
        char name[200];
        GroupName(status->st_gid, name, sizeof name);
        std::snprintf(group, sizeof group, " (grupa %s)", name);
    }
    const bool folder = status && S_ISDIR(status->st_mode);
    switch (verdict) {
    case TVerdict::Loadable:
        FReason[0] = '\0';
        return;
    case TVerdict::Missing:
        std::snprintf(FReason, sizeof FReason, "Nie znaleziono pliku %s.", culprit);
        return;
    case TVerdict::NotRegular:
        std::snprintf(FReason, sizeof FReason, "Ścieżka %s nie prowadzi do zwykłego pliku.", culprit);
        return;
    case TVerdict::Unreadable:
        std::snprintf(FReason, sizeof FReason, folder || culprit != FFile ? "Brak dostępu do folderu %s."
                                                                          : "Nie można odczytać pliku %s.",
                      culprit);
        return;
    case TVerdict::OwnedByOthers:
        std::snprintf(FReason, sizeof FReason, "Plik %s należy do innego użytkownika (%s).", culprit, who);
        return;
    case TVerdict::WritableByOthers:
        std::snprintf(FReason, sizeof FReason, "Plik %s jest zapisywalny dla innych użytkowników%s.", culprit, group);
        return;
    case TVerdict::FolderOwnedByOthers:
        std::snprintf(FReason, sizeof FReason, "Folder %s należy do innego użytkownika (%s).", culprit, who);
        return;
    case TVerdict::FolderWritableByOthers:
        std::snprintf(FReason, sizeof FReason, "Folder %s jest zapisywalny dla innych użytkowników%s.", culprit,
                      group);
        return;
    case TVerdict::NotElf:
        std::snprintf(FReason, sizeof FReason, "Plik %s nie jest biblioteką.", culprit);
        return;
    case TVerdict::OtherMachine:
        std::snprintf(FReason, sizeof FReason, "Plik %s jest biblioteką dla innego rodzaju komputera.", culprit);
        return;
    case TVerdict::NotSharedObject:
        std::snprintf(FReason, sizeof FReason, "Plik %s nie jest biblioteką współdzieloną.", culprit);
        return;
    case TVerdict::Damaged:
        std::snprintf(FReason, sizeof FReason, "Plik %s jest uszkodzony lub niekompletny.", culprit);
        return;
    }
}

#endif

bool TModuleFile::RefusedForOthers() const noexcept
{
    return FVerdict == TVerdict::OwnedByOthers || FVerdict == TVerdict::WritableByOthers
        || FVerdict == TVerdict::FolderOwnedByOthers || FVerdict == TVerdict::FolderWritableByOthers;
}
