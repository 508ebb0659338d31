#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <new>

namespace brinquell {

// An allocator that takes a large block straight from the system, as a mapping of its own that
// goes back whole when the block is freed; smaller blocks come from the heap. For long values
// that are replaced whole again and again on worker threads (a live session's search text):
// from the heap, each worker thread's pool would keep the memory of the last one it held.
template <typename T>
struct PageAllocator {
    using value_type = T;
    static constexpr std::size_t kLargeBytes = std::size_t{1} << 20;

    PageAllocator() = default;
    template <typename U>
    PageAllocator(const PageAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kLargeBytes) return static_cast<T*>(::operator new(bytes));
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kLargeBytes)
            ::operator delete(p);
        else
            ::munmap(p, bytes);
    }
    template <typename U>
    bool operator==(const PageAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace brinquell
