#!/usr/bin/python3
"""A 256^3 float grid with two value sets: KXB records and GRD (bench_grid_records) beside
gemmi's CCP4 map write and read, in one run.

Runs the Google Benchmark program (build it with scripts/bench.sh, or pass its path), which
writes the grid as a "KxSkewGrid" record into memory and reads it back, and the same as a GRD
file; then times python3-gemmi writing both sets of the same values as CCP4 maps (one map per set,
in a scratch directory in memory where /dev/shm exists) and reading them back. Every side reports
its first pass on fresh data and the best of the passes after it, in process CPU time, and the
ratios kx / peer are printed for both.

    /usr/bin/python3 bench/grid_records_vs_gemmi.py [build/bench/bench/bench_grid_records]
"""

import json
import os
import subprocess
import sys
import tempfile
import time

import gemmi
import numpy as np

EDGE = 256
SETS = 2
ROUNDS = 6
VALUE_BYTES = EDGE ** 3 * SETS * 4


def ours(program):
    done = subprocess.run([program, "--benchmark_format=json"], capture_output=True, text=True, check=True)
    return {b["name"].split("/")[0]: b for b in json.loads(done.stdout)["benchmarks"]}


def gemmi_write_read(directory):
    # The values n % 1009 / 8 in element order (x fastest), set after set, as the benchmark makes them.
    flat = (np.arange(EDGE ** 3 * SETS, dtype=np.int64) % 1009).astype(np.float32) / 8
    sets = [flat[s * EDGE ** 3:(s + 1) * EDGE ** 3].reshape(EDGE, EDGE, EDGE).transpose(2, 1, 0).copy()
            for s in range(SETS)]
    paths = [os.path.join(directory, "set%d.ccp4" % s) for s in range(SETS)]
    times = []
    for _ in range(ROUNDS):
        start = time.process_time()
        for values, path in zip(sets, paths):
            m = gemmi.Ccp4Map()
            m.grid = gemmi.FloatGrid(values, gemmi.UnitCell(128, 128, 128, 90, 90, 90), gemmi.SpaceGroup("P1"))
            m.update_ccp4_header()
            m.write_ccp4_map(path)
        for path in paths:
            back = gemmi.read_ccp4_map(path)
            back.grid.array.sum(dtype=np.float32)
        times.append((time.process_time() - start) * 1e3)
    return times[0], min(times[1:])


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else "build/bench/bench/bench_grid_records"
    kx = ours(program)
    shm = "/dev/shm" if os.path.isdir("/dev/shm") else None
    with tempfile.TemporaryDirectory(dir=shm) as directory:
        peer_first, peer_best = gemmi_write_read(directory)
    kxb, grd = kx["BM_KXBSkewGridWriteRead"], kx["BM_GRDSkewGridWriteRead"]
    mb = 2 * VALUE_BYTES / 1e6
    print("write + read of %d^3 floats x %d sets, process CPU ms (first / best of the rest), MB/s of the best"
          % (EDGE, SETS))
    for name, first, best in (("KXB record", kxb["first_ms"], kxb["best_ms"]),
                              ("GRD file", grd["first_ms"], grd["best_ms"]),
                              ("gemmi CCP4", peer_first, peer_best)):
        print("  %-11s %8.1f / %8.1f ms  %7.0f MB/s" % (name, first, best, mb / best * 1e3))
    print("  KXB / GRD   first %.2f  repeated %.2f" % (kxb["first_ms"] / grd["first_ms"], kxb["best_ms"] / grd["best_ms"]))
    print("  KXB / gemmi first %.2f  repeated %.2f" % (kxb["first_ms"] / peer_first, kxb["best_ms"] / peer_best))
    print("  load average %.1f" % os.getloadavg()[0])


if __name__ == "__main__":
    main()
