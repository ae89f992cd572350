/*
 * Advises huge pages only for buffers of at least HugePageSize, and only over the whole pages
 * inside them.
 */
#include "platform/hugepages.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace platform {

void preferHugePages(void *start, std::size_t size) {
    if (size < HugePageSize) {
        return;
    }
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    // The start rounds up and the end rounds down: with 4096-byte pages, a start of 0x1010 gives
    // 0x2000.
    const auto first = (reinterpret_cast<std::uintptr_t>(start) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(start) + size) & ~(page - 1);
    if (end > first) {
        ::madvise(reinterpret_cast<void *>(first), end - first, MADV_HUGEPAGE);
    }
}

} // namespace platform
