// What the benchmarks share: the 320x200 screen on a machine with no delivery thread, and the C
// library's memcpy/memset called through pointers, so that the compiler cannot inline them into
// a slower loop and spoil the reference.
#pragma once

#include <cstdint>
#include <cstring>

#include "machine.h"
#include "zbk.h"

inline uint8_t *benchmark_screen() {
    static uint8_t *const bits = [] {
        virtual_pc::use_virtual_clock();
        zstartvga();
        return ztargetbits;
    }();
    zselectscreen();
    return bits;
}

inline void *(*volatile library_memcpy)(void *, const void *, size_t) = std::memcpy;
inline void *(*volatile library_memset)(void *, int, size_t) = std::memset;
