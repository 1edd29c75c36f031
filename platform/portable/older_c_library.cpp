// The static archives were built against this system's C library, and a few of
// them call functions newer than the oldest C library the portable program
// runs on. Each such function is given here, on calls the older C library has,
// so that the program asks for nothing newer (scripts/check-portable.sh checks
// the bound). They are hidden: they serve the archives linked in here, while
// the shared libraries loaded beside them keep the C library's own.

#include <dlfcn.h>
#include <link.h>
#include <sys/random.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" {

// The XML parser (fontconfig's) salts its hash tables with random bytes, and
// the C++ library's random device asks for them too.
[[gnu::visibility("hidden")]] void arc4random_buf(void* buffer, std::size_t size) noexcept {
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        const ssize_t got = ::getrandom(bytes, size, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            std::abort();  // as the C library's own does when the kernel gives none
        }
        bytes += got;
        size -= static_cast<std::size_t>(got);
    }
}

[[gnu::visibility("hidden")]] std::uint32_t arc4random() noexcept {
    std::uint32_t value = 0;
    arc4random_buf(&value, sizeof value);
    return value;
}

// The exception unwinder asks which loaded object holds a code address, and
// where that object's unwind table is. It is answered by walking the loaded
// objects, as the unwinder itself did before the C library answered it.
[[gnu::visibility("hidden")]] int _dl_find_object(void* address, dl_find_object* result) noexcept {
    struct Search {
        std::uintptr_t address;
        dl_find_object* result;
    } search{reinterpret_cast<std::uintptr_t>(address), result};
    const auto visit = [](dl_phdr_info* object, std::size_t, void* data) -> int {
        const auto& [wanted, found] = *static_cast<Search*>(data);
        std::uintptr_t start = UINTPTR_MAX;
        std::uintptr_t end = 0;
        std::uintptr_t unwindTable = 0;
        bool holds = false;
        for (std::size_t i = 0; i < object->dlpi_phnum; ++i) {
            const ElfW(Phdr)& segment = object->dlpi_phdr[i];
            const std::uintptr_t from = object->dlpi_addr + segment.p_vaddr;
            if (segment.p_type == PT_LOAD) {
                start = std::min(start, from);
                end = std::max(end, from + segment.p_memsz);
                holds = holds || (wanted >= from && wanted < from + segment.p_memsz);
            } else if (segment.p_type == PT_GNU_EH_FRAME) {
                unwindTable = from;
            }
        }
        if (!holds) return 0;
        *found = dl_find_object{};
        found->dlfo_map_start = reinterpret_cast<void*>(start);
        found->dlfo_map_end = reinterpret_cast<void*>(end);
        found->dlfo_eh_frame = reinterpret_cast<void*>(unwindTable);
        return 1;
    };
    return ::dl_iterate_phdr(visit, &search) == 1 ? 0 : -1;
}
}
