#pragma once
// The engine's arithmetic is compiled for the plain x86-64 instruction set
// (SSE2). On a CPU with AVX, code that leaves the upper halves of the
// vector registers in use (a toolkit's start-up does: after Qt's
// application object is made, sin and atan run twenty times slower) makes
// every later SSE instruction of the thread pay a transition penalty, and
// threads created from it inherit that state. Clearing it before a long run
// of calculations, on the thread that runs them or starts their threads,
// gives them their full speed back. Elsewhere this does nothing.

namespace tubrix::engine {

inline void clearUpperVectorState()
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (__builtin_cpu_supports("avx"))
        asm volatile("vzeroupper" ::
                         : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10",
                           "xmm11", "xmm12", "xmm13", "xmm14", "xmm15");
#endif
}

} // namespace tubrix::engine
