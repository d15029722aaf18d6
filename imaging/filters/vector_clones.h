#pragma once
// The hot loops are compiled twice, for AVX2 with fused multiply-add (x86-64-v3)
// and for the plain x86-64 baseline, and the loader picks one for the machine;
// other processors, and the sanitizer builds, get the plain build only. Fused
// sums round once where the plain ones round twice: results may differ in the
// last bit of a float, below what the byte conversion keeps, save at the edge
// of a whole number. (The loader runs the pick before ThreadSanitizer is ready,
// so an instrumented pick crashes.)

#if defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) && !defined(__clang__)
#define MUGZAP_VECTOR_CLONES [[gnu::target_clones("arch=x86-64-v3", "default")]]
#else
#define MUGZAP_VECTOR_CLONES
#endif
