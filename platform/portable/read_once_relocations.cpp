// The program's relocation table, which the loader reads once as the program
// starts and never again (the archives' many pointers make it some 180 KB):
// its pages are handed back at once, so that they do not stay resident for
// the rest of the run. They are still the program file's, and would come back
// from it should anything read them again.

#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace {

// Whether [from, to) lies in one of the program's read-only, not writable, segments.
bool inReadOnlySegment(const dl_phdr_info& program, ElfW(Addr) from, ElfW(Addr) to) {
    for (int i = 0; i < program.dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = program.dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || segment.p_flags != PF_R) continue;
        const ElfW(Addr) start = program.dlpi_addr + segment.p_vaddr;
        if (from >= start && to <= start + segment.p_filesz) return true;
    }
    return false;
}

int handBackRelocations(dl_phdr_info* program, std::size_t, void*) {
    for (int i = 0; i < program->dlpi_phnum; ++i) {
        if (program->dlpi_phdr[i].p_type != PT_DYNAMIC) continue;
        ElfW(Addr) table = 0;
        ElfW(Xword) bytes = 0;
        for (auto* entry = reinterpret_cast<const ElfW(Dyn)*>(program->dlpi_addr + program->dlpi_phdr[i].p_vaddr);
             entry->d_tag != DT_NULL; ++entry) {
            if (entry->d_tag == DT_RELA) table = entry->d_un.d_ptr;
            if (entry->d_tag == DT_RELASZ) bytes = entry->d_un.d_val;
        }
        // Some loaders turn the entry into an address as they load the program, others leave the offset.
        if (table != 0 && table < program->dlpi_addr) table += program->dlpi_addr;
        const long page = ::sysconf(_SC_PAGESIZE);
        if (table == 0 || bytes == 0 || page <= 0 || !inReadOnlySegment(*program, table, table + bytes)) return 1;
        const auto pageBytes = static_cast<ElfW(Addr)>(page);
        const ElfW(Addr) from = (table + pageBytes - 1) / pageBytes * pageBytes;
        const ElfW(Addr) to = (table + bytes) / pageBytes * pageBytes;
        if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
        return 1;
    }
    return 1;  // the first object is the program itself: no other is looked at
}

[[gnu::constructor]] void handBackRelocationsAtStart() { ::dl_iterate_phdr(handBackRelocations, nullptr); }

}  // namespace
