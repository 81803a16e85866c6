#include "engine/io/PixelMemory.h"

#include <sys/mman.h>

#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define AMBER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define AMBER_ASAN 1
#endif
#endif
#if defined(AMBER_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace engine {

namespace {

// Below this, the heap serves (and reuses) the block.
constexpr size_t kBigFrom = size_t(1) << 20;
// From this size, huge pages (the sanitizer build takes every block from the heap).
[[maybe_unused]] constexpr size_t kHugeFrom = size_t(2) << 20;

// Sizes rounded up to an eighth of their power of two, so that pictures of nearly the same
// size share blocks; the unused tail of a block is never written, so never resident.
size_t sizeClass(size_t bytes) {
    size_t top = size_t(1) << (63 - __builtin_clzll(bytes));
    const size_t step = top / 8;
    return (bytes + step - 1) / step * step;
}

// Under AddressSanitizer big blocks come from the heap, so that they stay checked: the tail
// beyond the request and every kept block are poisoned.
#if defined(AMBER_ASAN)
void* mapBlock(size_t block, size_t) { return ::operator new(block); }
void unmapBlock(void* p, size_t bytes) {
    ASAN_UNPOISON_MEMORY_REGION(p, bytes);
    ::operator delete(p);
}
void poison(void* p, size_t bytes) { ASAN_POISON_MEMORY_REGION(p, bytes); }
void unpoison(void* p, size_t bytes) { ASAN_UNPOISON_MEMORY_REGION(p, bytes); }
#else
// `bytes` of the block's `block` are asked for.
void* mapBlock(size_t block, size_t bytes) {
    void* p = mmap(nullptr, block, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    // Faulted in 2 MiB at a time where the system allows it: a picture's first write then costs
    // a few faults instead of one for every 4 KiB. Not the class's tail: a huge page reaching
    // into it would make the unused bytes resident.
    if (bytes >= kHugeFrom) madvise(p, bytes & ~size_t(4095), MADV_HUGEPAGE);
    return p;
}
void unmapBlock(void* p, size_t bytes) { munmap(p, bytes); }
void poison(void*, size_t) {}
void unpoison(void*, size_t) {}
#endif

struct Kept {
    void* p;
    size_t bytes;  // the size class
};

// Oldest first.
struct Cache {
    std::mutex mutex;
    Kept blocks[kPixelCacheBlocks];
    size_t count = 0, bytes = 0;

    void dropOldest(Kept& out) {
        out = blocks[0];
        for (size_t i = 1; i < count; ++i) blocks[i - 1] = blocks[i];
        --count;
        bytes -= out.bytes;
    }
};

Cache& cache() {
    static Cache* c = new Cache();  // never destroyed: frees may come during exit
    return *c;
}

}  // namespace

void* allocatePixelMemory(size_t bytes) {
    if (bytes < kBigFrom) return ::operator new(bytes);
    const size_t block = sizeClass(bytes);
    void* p = nullptr;
    {
        Cache& c = cache();
        std::lock_guard<std::mutex> lock(c.mutex);
        for (size_t i = c.count; i-- > 0;) {
            if (c.blocks[i].bytes != block) continue;
            p = c.blocks[i].p;
            for (size_t j = i + 1; j < c.count; ++j) c.blocks[j - 1] = c.blocks[j];
            --c.count;
            c.bytes -= block;
            break;
        }
    }
    if (!p) p = mapBlock(block, bytes);
    unpoison(p, bytes);
    poison(static_cast<char*>(p) + bytes, block - bytes);
    return p;
}

void freePixelMemory(void* p, size_t bytes) noexcept {
    if (!p) return;
    if (bytes < kBigFrom) {
        ::operator delete(p);
        return;
    }
    const size_t block = sizeClass(bytes);
    if (block > kPixelCacheBytes) {
        unmapBlock(p, block);
        return;
    }
    poison(p, block);
    // The oldest blocks make room; they are unmapped outside the lock.
    Kept out[kPixelCacheBlocks];
    size_t dropped = 0;
    {
        Cache& c = cache();
        std::lock_guard<std::mutex> lock(c.mutex);
        while (c.count > 0 && (c.count == kPixelCacheBlocks || c.bytes + block > kPixelCacheBytes))
            c.dropOldest(out[dropped++]);
        c.blocks[c.count++] = Kept{p, block};
        c.bytes += block;
    }
    for (size_t i = 0; i < dropped; ++i) unmapBlock(out[i].p, out[i].bytes);
}

PixelMemoryKept keptPixelMemory() {
    Cache& c = cache();
    std::lock_guard<std::mutex> lock(c.mutex);
    return PixelMemoryKept{c.count, c.bytes};
}

void releaseKeptPixelMemory() noexcept {
    Kept out[kPixelCacheBlocks];
    size_t dropped = 0;
    {
        Cache& c = cache();
        std::lock_guard<std::mutex> lock(c.mutex);
        while (c.count > 0) c.dropOldest(out[dropped++]);
    }
    for (size_t i = 0; i < dropped; ++i) unmapBlock(out[i].p, out[i].bytes);
}

}  // namespace engine
