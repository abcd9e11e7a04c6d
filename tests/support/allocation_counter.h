#pragma once
// Counts the heap allocations made on the calling thread, for the tests and benchmarks that
// hold the frame loop to allocating nothing on an idle frame.
//
// Include this in exactly one file of a program: it replaces the global operator new and
// delete there. The replacements forward to malloc and free, which the sanitizers still watch.

#include <cstdlib>
#include <new>

namespace vd::test {

// Constant-initialised, so operator new may read them before anything else has run.
inline thread_local bool tCountAllocations = false;
inline thread_local long tAllocations = 0;

// Counts from construction until destruction.
class AllocationCounter {
public:
    AllocationCounter() {
        tAllocations = 0;
        tCountAllocations = true;
    }
    ~AllocationCounter() { tCountAllocations = false; }
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;
    long count() const { return tAllocations; }
};

}  // namespace vd::test

void* operator new(std::size_t size) {
    if (vd::test::tCountAllocations) ++vd::test::tAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
