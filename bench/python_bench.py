#!/usr/bin/python3
"""The Python module's speed against the C++ engine's.

Prints calc_many's rate over a million rows, on one thread and on every
core, against the rate of the calculation alone in C++ (calculationOnly in
build/bench/tubrix_bench: the same rows, method 1, a 1 m ovoid at about
three quarters full); and what one calc call costs above its calculation.

Run it from the project folder after a build, with the interpreter the
module is built for, on a machine as quiet as can be had:

    PYTHONPATH=build/python /usr/bin/python3 bench/python_bench.py

Each figure is the best of several runs (--repeat), the run least disturbed
by anything else on the machine.
"""

import argparse
import os
import re
import subprocess
import sys
import time
import timeit

import numpy as np
import tubrix


def cpp_rate(bench, repeat):
    """Rows per second of calculationOnly, the best of `repeat` runs (read off the benchmark's table)."""
    done = subprocess.run(
        [bench, "--benchmark_filter=^calculationOnly", f"--benchmark_repetitions={repeat}"],
        capture_output=True,
        text=True,
        check=True,
    )
    scale = {"": 1, "k": 1e3, "M": 1e6, "G": 1e9}
    rates = [
        float(m.group(1)) * scale[m.group(2)]
        for m in re.finditer(r"^calculationOnly/real_time\s.*?([\d.]+)([kMG]?)/s$", done.stdout, re.MULTILINE)
    ]
    if not rates:
        raise SystemExit(f"no calculationOnly rate in the output of {bench}")
    return max(rates)


def many_rate(rows, threads, repeat):
    """Rows per second of calc_many over the benchmark's rows, the best of `repeat` runs."""
    discharge = 0.95 + (np.arange(rows) % 100) * 0.001
    best = float("inf")
    for _ in range(repeat):
        start = time.perf_counter()
        result = tubrix.calc_many(1, threads=threads, WN=1000, n=0.013, i=0.1, Q=discharge)
        best = min(best, time.perf_counter() - start)
        assert (result["status"] == tubrix.CALCULATED).all()
    return rows / best


def one_call(repeat):
    """Seconds of one calc call, and of the same calculation as a row of calc_many on one thread."""
    values = {"WN": 1000, "n": 0.013, "i": 0.1, "Q": 1}
    calls = 20000
    call = min(timeit.repeat(lambda: tubrix.calc(1, **values), number=calls, repeat=repeat)) / calls
    rows = 200000
    discharge = np.full(rows, 1.0)
    many = {**values, "Q": discharge}
    row = min(timeit.repeat(lambda: tubrix.calc_many(1, threads=1, **many), number=1, repeat=repeat)) / rows
    return call, row


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rows", type=int, default=1_000_000)
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--bench", default=os.path.join("build", "bench", "tubrix_bench"))
    args = parser.parse_args()

    cores = os.cpu_count() or 1
    cpp = cpp_rate(args.bench, args.repeat)
    one = many_rate(args.rows, 1, args.repeat)
    every = many_rate(args.rows, None, args.repeat)
    call, row = one_call(args.repeat)

    print(f"C++ calculation alone (calculationOnly, one core): {cpp:10,.0f} rows/s")
    print(f"calc_many, {args.rows:,} rows, 1 thread:        {one:10,.0f} rows/s  {one / cpp:6.1%} of the C++ rate")
    print(
        f"calc_many, {args.rows:,} rows, {cores} threads:       {every:10,.0f} rows/s  "
        f"{every / one:.2f}x one thread, {every / cores / cpp:6.1%} of the C++ rate per core"
    )
    print(f"calc, one call:                    {call * 1e6:6.2f} µs")
    print(f"the same calculation in calc_many: {row * 1e6:6.2f} µs a row, one thread")
    print(f"one calc call above its calculation: {(call - row) * 1e6:6.2f} µs")
    return 0


if __name__ == "__main__":
    sys.exit(main())
