#pragma once

// Marks a plain loop function to be compiled twice, for the baseline
// processor and for one with AVX2, the better copy chosen when the program
// starts. Both copies compute the same integers; it only buys the compiler
// wider vectors for loops it vectorises itself.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define TAVRIN_ALSO_FOR_AVX2 __attribute__((target_clones("avx2", "default")))
#else
#define TAVRIN_ALSO_FOR_AVX2
#endif
