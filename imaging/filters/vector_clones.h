#pragma once
// The hot loops are compiled twice, for AVX2 and for the plain x86-64 baseline,
// and the loader picks one for the machine; other processors get the plain build.

#if defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__) && !defined(__clang__)
#define MUGZAP_VECTOR_CLONES [[gnu::target_clones("avx2", "default")]]
#else
#define MUGZAP_VECTOR_CLONES
#endif
