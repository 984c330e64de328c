#include "modulefile.h"

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__ELF__)
#include <link.h>

// The linker's name for this library's own ELF header: the machine the modules must match.
extern "C" const ElfW(Ehdr) __ehdr_start __attribute__((visibility("hidden")));
#endif

namespace {

using TVerdict = TModuleFile::TVerdict;

// Closes the descriptor on every way out.
class TFileDescriptor
{
public:
    explicit TFileDescriptor(int fd) : FFd(fd) {}
    ~TFileDescriptor()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TFileDescriptor(const TFileDescriptor &) = delete;
    TFileDescriptor &operator=(const TFileDescriptor &) = delete;
    int Get() const { return FFd; }

private:
    int FFd;
};

QByteArray FolderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

// A folder that every user may write lets anyone replace the module, unless the sticky bit
// keeps them to their own files.
bool FolderOpenToOthers(const QByteArray &folder)
{
    struct stat status;
    if (::stat(folder.constData(), &status) != 0)
        return true;
    return (status.st_mode & S_IWOTH) && !(status.st_mode & S_ISVTX);
}

QByteArray RealPath(const QByteArray &path)
{
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.constData(), nullptr), &std::free);
    return resolved ? QByteArray(resolved.get()) : QByteArray();
}

#if defined(__ELF__)

// Whether length bytes from offset lie within a file of size bytes.
bool WithinFile(std::uint64_t offset, std::uint64_t length, std::uint64_t size)
{
    return offset <= size && length <= size - offset;
}

bool ReadAt(int fd, void *buffer, std::size_t length, std::uint64_t offset)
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

TVerdict CheckElf(int fd, std::uint64_t size)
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
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    if (!ReadAt(fd, segments.data(), segments.size() * sizeof(ElfW(Phdr)), header.e_phoff))
        return TVerdict::Damaged;
    bool loadable = false;
    bool dynamic = false;
    for (const ElfW(Phdr) &segment : segments) {
        if (segment.p_type != PT_LOAD && segment.p_type != PT_DYNAMIC)
            continue;
        if (!WithinFile(segment.p_offset, segment.p_filesz, size))
            return TVerdict::Damaged;
        if (segment.p_type == PT_LOAD) {
            if (segment.p_filesz > segment.p_memsz)
                return TVerdict::Damaged;
            loadable = true;
        } else {
            dynamic = true;
        }
    }
    if (!loadable || !dynamic)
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
    std::vector<ElfW(Shdr)> sections(count);
    if (!ReadAt(fd, sections.data(), sections.size() * sizeof(ElfW(Shdr)), header.e_shoff))
        return TVerdict::Damaged;
    for (const ElfW(Shdr) &section : sections) {
        if (section.sh_type != SHT_NOBITS && section.sh_type != SHT_NULL
            && !WithinFile(section.sh_offset, section.sh_size, size))
            return TVerdict::Damaged;
    }
    return TVerdict::Loadable;
}

#endif

} // namespace

TModuleFile::TVerdict TModuleFile::Check(const QByteArray &path, QByteArray *realFile)
{
    if (path.isEmpty())
        return TVerdict::Missing;
    struct stat status;
    if (::stat(path.constData(), &status) != 0)
        return TVerdict::Missing;
    if (!S_ISREG(status.st_mode))
        return TVerdict::NotRegular;
    if (status.st_mode & S_IWOTH)
        return TVerdict::WritableByOthers;
    const QByteArray real = RealPath(path);
    if (real.isEmpty())
        return TVerdict::Missing;
    if (FolderOpenToOthers(FolderOf(path)) || FolderOpenToOthers(FolderOf(real)))
        return TVerdict::FolderWritableByOthers;
    // The superuser opens any file; a mode that lets nobody read it still means "not to be used".
    if (!(status.st_mode & (S_IRUSR | S_IRGRP | S_IROTH)))
        return TVerdict::Unreadable;
    // O_NONBLOCK: the file may have been swapped for a pipe since it was looked at.
    const TFileDescriptor file(::open(real.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.Get() < 0)
        return TVerdict::Unreadable;
    if (::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode))
        return TVerdict::NotRegular;
#if defined(__ELF__)
    const TVerdict verdict = CheckElf(file.Get(), static_cast<std::uint64_t>(status.st_size));
#else
    const TVerdict verdict = TVerdict::Loadable;
#endif
    if (realFile)
        *realFile = verdict == TVerdict::Loadable ? real : QByteArray();
    return verdict;
}
