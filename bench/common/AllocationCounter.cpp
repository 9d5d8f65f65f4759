/*
 * Replaces the global operators new and delete over malloc and free. Every form of new defined
 * here reaches Allocate, which bumps one process-wide counter that AllocationCount reads.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> gAllocations{0};

void* Allocate(std::size_t size) noexcept {
    // Counted before malloc runs, so a failed request counts too.
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which the callers would take for failure, so an empty request
    // asks for one byte.
    return std::malloc(size ? size : 1);
}
}  // namespace

std::uint64_t wgbench::AllocationCount() { return gAllocations.load(std::memory_order_relaxed); }

// The replacements pair malloc with free; g++ cannot see that through the replaced operators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
