#pragma once
// The AVX-512 intrinsics for the mixer's kernels, where the compiler has
// them; TAVRIN_HAS_AVX512_KERNEL says so. Whether the processor runs them is
// asked at run time.
#if defined(__x86_64__) && defined(__GNUC__)
// GCC 12's AVX-512 header functions start from undefined registers and
// warn about them once inlined (GCC bug 105593); nothing here reads them.
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#define TAVRIN_HAS_AVX512_KERNEL 1
#endif
