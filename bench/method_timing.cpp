// The time of one calculation of each method on its typical input, under
// Manning and under Prandtl–Colebrook: a plain loop that builds the same
// way natively and as WebAssembly (run under Node), so that the browser's
// module is timed beside the desktop's engine on the same work.
//
// Usage: method_timing [SECONDS_PER_METHOD [RUNS]]   (default 0.2 s; with
// RUNS, exactly that many runs of each method and law, to be timed from
// outside in processor time on a busy machine: /usr/bin/time -f %U).

#include "bench/typical_inputs.h"
#include "engine/methods.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    using Clock = std::chrono::steady_clock;
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0.2;
    const long fixedRuns = argc > 2 ? std::atol(argv[2]) : 0;
    volatile double sink = 0;
    double totals[2] = {0, 0};
    // A round first, so that a JavaScript engine has compiled the module's
    // code at its top tier before anything is timed.
    for (int m = 1; m <= 13; ++m)
        for (int k = 0; k < 2000; ++k) {
            tubrix::engine::HojaCalculo h =
                k % 2 ? tubrix::bench::kTypical[m - 1] : tubrix::bench::underColebrook(tubrix::bench::kTypical[m - 1]);
            try {
                tubrix::engine::RunMethod(m, h, tubrix::engine::fastSolvers());
            } catch (...) {
            }
            sink = sink + h.yConj;
        }
    std::printf("method  manning_ns  colebrook_ns\n");
    for (int m = 1; m <= 13; ++m) {
        double perCalculation[2];
        for (int law = 0; law < 2; ++law) {
            const tubrix::engine::HojaCalculo given =
                law == 0 ? tubrix::bench::kTypical[m - 1]
                         : tubrix::bench::underColebrook(tubrix::bench::kTypical[m - 1]);
            long runs = 0;
            const Clock::time_point start = Clock::now();
            Clock::duration elapsed{};
            while (fixedRuns ? runs < fixedRuns : elapsed < std::chrono::duration<double>(seconds)) {
                for (int k = 0; k < 64; ++k, ++runs) {
                    tubrix::engine::HojaCalculo h = given;
                    try {
                        tubrix::engine::RunMethod(m, h, tubrix::engine::fastSolvers());
                    } catch (...) {
                    }
                    sink = sink + h.yConj;
                }
                elapsed = Clock::now() - start;
            }
            perCalculation[law] = std::chrono::duration<double, std::nano>(elapsed).count() / static_cast<double>(runs);
            totals[law] += perCalculation[law];
        }
        std::printf("%6d  %10.0f  %12.0f\n", m, perCalculation[0], perCalculation[1]);
    }
    std::printf("   all  %10.0f  %12.0f\n", totals[0], totals[1]);
    return 0;
}
