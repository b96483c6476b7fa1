#!/usr/bin/python3
"""The Python module's speed against the C++ engine's.

Prints calc_many's rate over a million rows, on one thread and on every
core, against the rate of the calculation alone in C++ (calculationOnly in
build/bench/tubrix_bench: the same rows, method 1, a 1 m ovoid at about
three quarters full); and what one calc call costs above its calculation.

Run it from the project folder after a build, with the interpreter the
module is built for:

    PYTHONPATH=build/python /usr/bin/python3 bench/python_bench.py

Each figure is the best of several runs (--repeat), the run least disturbed
by anything else on the machine. Rates are given by the clock on the wall
and per second of processor time: on a machine shared with other work the
second holds still while the first drops, but only the first shows how the
rows spread over the cores, so measure when the machine is quiet (the load
average is printed before and after).
"""

import argparse
import os
import re
import subprocess
import sys
import time

import numpy as np
import tubrix


def load():
    return os.getloadavg()[0]


def cpp_rates(bench, repeat):
    """calculationOnly's rows per second of wall time and of processor time, the best of `repeat` runs."""
    done = subprocess.run(
        [bench, "--benchmark_filter=^calculationOnly", f"--benchmark_repetitions={repeat}"],
        capture_output=True,
        text=True,
        check=True,
    )
    scale = {"": 1, "k": 1e3, "M": 1e6, "G": 1e9}
    wall, cpu = [], []
    row = r"^calculationOnly/real_time\s+([\d.]+) ms\s+([\d.]+) ms\s+\d+\s+([\d.]+)([kMG]?)/s$"
    for m in re.finditer(row, done.stdout, re.MULTILINE):
        rate = float(m.group(3)) * scale[m.group(4)]
        wall.append(rate)
        cpu.append(rate * float(m.group(1)) / float(m.group(2)))
    if not wall:
        raise SystemExit(f"no calculationOnly rate in the output of {bench}")
    return max(wall), max(cpu)


def timed(function, repeat):
    """The best wall and processor seconds (all threads) of `repeat` calls."""
    wall = cpu = float("inf")
    for _ in range(repeat):
        start, start_cpu = time.perf_counter(), time.process_time()
        function()
        wall = min(wall, time.perf_counter() - start)
        cpu = min(cpu, time.process_time() - start_cpu)
    return wall, cpu


def many_rates(rows, threads, repeat):
    """calc_many's rows per second of wall and of processor time over the benchmark's rows."""
    discharge = 0.95 + (np.arange(rows) % 100) * 0.001

    def run():
        result = tubrix.calc_many(1, threads=threads, WN=1000, n=0.013, i=0.1, Q=discharge)
        assert (result["status"] == tubrix.CALCULATED).all()

    wall, cpu = timed(run, repeat)
    return rows / wall, rows / cpu


def one_call(repeat):
    """Microseconds of processor time of one calc call, and of the same calculation as a row of calc_many."""
    calls = 20000
    values = {"WN": 1000, "n": 0.013, "i": 0.1, "Q": 1}

    def many_calls():
        for _ in range(calls):
            tubrix.calc(1, **values)

    rows = 200000
    discharge = np.full(rows, 1.0)
    call = timed(many_calls, repeat)[1] / calls
    row = timed(lambda: tubrix.calc_many(1, threads=1, WN=1000, n=0.013, i=0.1, Q=discharge), repeat)[1] / rows
    return call * 1e6, row * 1e6


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rows", type=int, default=1_000_000)
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--bench", default=os.path.join("build", "bench", "tubrix_bench"))
    args = parser.parse_args()

    cores = os.cpu_count() or 1
    print(f"load average before: {load():.2f} ({cores} cores)")
    cpp_wall, cpp_cpu = cpp_rates(args.bench, args.repeat)
    one_wall, one_cpu = many_rates(args.rows, 1, args.repeat)
    all_wall, all_cpu = many_rates(args.rows, None, args.repeat)
    call, row = one_call(args.repeat)

    print(f"{'rows/s':>58} {'rows per CPU-s':>15}")
    print(f"{'C++ calculation alone (calculationOnly, 1 core)':<46} {cpp_wall:11,.0f} {cpp_cpu:15,.0f}")
    print(
        f"{f'calc_many, {args.rows:,} rows, 1 thread':<46} {one_wall:11,.0f} {one_cpu:15,.0f}"
        f"   {one_wall / cpp_wall:.0%} / {one_cpu / cpp_cpu:.0%} of the C++ rate"
    )
    print(
        f"{f'calc_many, {args.rows:,} rows, {cores} threads':<46} {all_wall:11,.0f} {all_cpu:15,.0f}"
        f"   {all_wall / one_wall:.2f}x one thread, {all_wall / cores / cpp_wall:.0%} of the C++ rate per core"
    )
    print(f"calc, one call: {call:.2f} µs of processor time; the same calculation as a row of calc_many: {row:.2f} µs")
    print(f"one calc call above its calculation: {call - row:.2f} µs")
    print(f"load average after: {load():.2f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
