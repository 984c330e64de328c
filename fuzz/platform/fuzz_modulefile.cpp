// Arbitrary bytes as the contents of a module file, checked through its descriptor as the program
// checks one. What the check calls loadable is then mapped as the dynamic loader maps it, segment
// by segment from the file: a segment or section said to lie within the file that does not would
// touch a page past its end and die of SIGBUS here, as the program would.
#include "modulefile.h"
// After the header: its Check() is a macro of the fuzzers'.
#include "fuzzcheck.h"

#include <cstdint>
#include <cstring>

#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Maps length bytes of the file from offset and reads every page of them.
void Touch(int fd, std::uint64_t offset, std::uint64_t length)
{
    if (length == 0)
        return;
    const std::uint64_t page = std::uint64_t(::sysconf(_SC_PAGESIZE));
    const std::uint64_t start = offset & ~(page - 1);
    const std::size_t span = std::size_t(offset - start + length);
    void *mapped = ::mmap(nullptr, span, PROT_READ, MAP_PRIVATE, fd, off_t(start));
    Check(mapped != MAP_FAILED);
    const auto *bytes = static_cast<const volatile unsigned char *>(mapped);
    unsigned sum = 0;
    for (std::size_t at = std::size_t(offset - start); at < span; at += std::size_t(page))
        sum += bytes[at];
    sum += bytes[span - 1];
    (void)sum;
    ::munmap(mapped, span);
}

template <typename T>
T At(const uint8_t *data, std::uint64_t offset)
{
    T value;
    std::memcpy(&value, data + offset, sizeof value);
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // One file for the whole run; its mode is a module's, so that the check reaches the ELF tables.
    static const int fd = [] {
        const int file = ::memfd_create("module", MFD_CLOEXEC);
        Check(file >= 0 && ::fchmod(file, 0644) == 0);
        return file;
    }();
    Check(::ftruncate(fd, 0) == 0);
    Check(size == 0 || ::pwrite(fd, data, size, 0) == ssize_t(size));

    if (TModuleFile::CheckOpenFile(fd) != TModuleFile::TVerdict::Loadable)
        return 0;
    // Loadable: an ELF header and program headers for this machine lie within the file.
    Check(size >= sizeof(ElfW(Ehdr)));
    const auto header = At<ElfW(Ehdr)>(data, 0);
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        const auto segment = At<ElfW(Phdr)>(data, header.e_phoff + std::uint64_t(i) * sizeof(ElfW(Phdr)));
        if (segment.p_type == PT_LOAD || segment.p_type == PT_DYNAMIC)
            Touch(fd, segment.p_offset, segment.p_filesz);
    }
    if (header.e_shoff == 0)
        return 0;
    std::uint64_t count = header.e_shnum;
    if (count == 0)
        count = At<ElfW(Shdr)>(data, header.e_shoff).sh_size;
    Touch(fd, header.e_shoff, count * sizeof(ElfW(Shdr)));
    for (std::uint64_t i = 0; i < count; ++i) {
        const auto section = At<ElfW(Shdr)>(data, header.e_shoff + i * sizeof(ElfW(Shdr)));
        if (section.sh_type != SHT_NOBITS && section.sh_type != SHT_NULL)
            Touch(fd, section.sh_offset, section.sh_size);
    }
    return 0;
}
