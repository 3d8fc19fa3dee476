#!/usr/bin/python3
"""JSON MB/s: our grid and container writers and parsers (bench_json, run here too) against
Python's json.dumps and json.loads on the same texts, in one run, with the ratios. The grid is
gemmi's DensityCalculatorX map of 4CUP, written as a CCP4 map that our reader reads (the whole
cell, so each axis has the copy of its first plane our reader adds).

    bench/json_python.py [path of bench_json] [rounds]   (default build/bench/bench/bench_json, 5)

Two figures per side, each the median of rounds that interleave the two sides (the side that
goes first turns each round): "repeated", calls in a warm process (Google Benchmark's rate for
ours, the median of a few calls for Python), and "first", one call in a process of its own on
data made just before it (for the parses a text read from the file, so our first parse meets
the container's tag names as new, as a script reading the file would). All rates are of
process CPU time.
"""
import json
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

import gemmi

CIF = "/usr/share/doc/python-biopython-doc/Tests/PDB/4CUP.cif.gz"
NAMES = ("grid", "container")
REPEATED = [f"BM_{n.capitalize()}{op}" for n in NAMES for op in ("Write", "Parse")]

# One call in a new interpreter: the text is read (and for dumps parsed) untimed first.
FIRST_CALL = """
import json, sys, time
text = open(sys.argv[2]).read()
value = json.loads(text) if sys.argv[1] == "dumps" else None
start = time.process_time()
if value is None:
    json.loads(text)
else:
    json.dumps(value, separators=(",", ":"))
print(time.process_time() - start)
"""


def write_density_map(path):
    st = gemmi.read_structure(CIF)
    st.setup_entities()
    calc = gemmi.DensityCalculatorX()
    calc.d_min = 2.0
    calc.grid.setup_from(st, 0.7)
    calc.put_model_density_on_grid(st[0])
    ccp4 = gemmi.Ccp4Map()
    ccp4.grid = calc.grid
    ccp4.update_ccp4_header(2, True)
    ccp4.write_ccp4_map(path)
    return calc.grid


def bench_rates(program, pattern):
    """Benchmark name -> MB/s, for the benchmarks of one run of program that match pattern."""
    done = subprocess.run([program, "--benchmark_format=json", "--benchmark_filter=" + pattern],
                          capture_output=True, text=True, check=True)
    return {b["name"]: b["bytes_per_second"] / 1e6 for b in json.loads(done.stdout)["benchmarks"]}


def ours_repeated(program):
    """MB/s of the warm benchmarks, one run."""
    return bench_rates(program, "^(" + "|".join(REPEATED) + ")$")


def ours_first(program, name):
    """MB/s of one call in a process of its own."""
    return bench_rates(program, f"^{name}First/")[name + "First/iterations:1"]


def python_repeated(text, value, calls=3):
    """MB/s of json.loads and json.dumps: the median of a few calls."""
    mb = len(text) / 1e6

    def median_rate(run):
        times = []
        for _ in range(calls):
            start = time.process_time()
            run()
            times.append(time.process_time() - start)
        return mb / statistics.median(times)

    return (median_rate(lambda: json.loads(text)),
            median_rate(lambda: json.dumps(value, separators=(",", ":"))))


def python_first(path, op):
    out = subprocess.run([sys.executable, "-c", FIRST_CALL, op, path], capture_output=True, text=True,
                         check=True).stdout
    return os.path.getsize(path) / 1e6 / float(out)


def main():
    root = pathlib.Path(__file__).resolve().parents[1]
    program = sys.argv[1] if len(sys.argv) > 1 else str(root / "build/bench/bench/bench_json")
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    samples = {}

    def add(key, value):
        samples.setdefault(key, []).append(value)

    with tempfile.TemporaryDirectory() as tmp:
        grid = write_density_map(os.path.join(tmp, "4cup.ccp4"))
        os.environ["KX_BENCH_JSON_GRID"] = os.path.join(tmp, "4cup.ccp4")
        os.environ["KX_BENCH_JSON_DUMP"] = tmp
        ours_repeated(program)  # dumps the texts the Python side times
        paths = {name: os.path.join(tmp, name + ".json") for name in NAMES}
        texts = {name: open(path).read() for name, path in paths.items()}
        values = {name: json.loads(text) for name, text in texts.items()}

        def ours():
            for name, rate in ours_repeated(program).items():
                add(("ours", "repeated", name), rate)
            for name in REPEATED:
                add(("ours", "first", name), ours_first(program, name))

        def python():
            for name in NAMES:
                loads, dumps = python_repeated(texts[name], values[name])
                add(("python", "repeated", f"BM_{name.capitalize()}Parse"), loads)
                add(("python", "repeated", f"BM_{name.capitalize()}Write"), dumps)
                add(("python", "first", f"BM_{name.capitalize()}Parse"), python_first(paths[name], "loads"))
                add(("python", "first", f"BM_{name.capitalize()}Write"), python_first(paths[name], "dumps"))

        for r in range(rounds):
            for side in ((ours, python) if r % 2 == 0 else (python, ours)):
                side()
    medians = {key: statistics.median(v) for key, v in samples.items()}
    print(f"grid {grid.nu} x {grid.nv} x {grid.nw} of {CIF} read from a CCP4 map; MB/s (10^6 bytes of JSON "
          f"text per CPU second), medians of {rounds} interleaved rounds")
    print(f"{'':30s} {'MB':>6s} {'ours':>8s} {'python':>8s} {'ratio':>6s}   {'ours':>8s} {'python':>8s} {'ratio':>6s}")
    print(f"{'':30s} {'':>6s} {'repeated':>24s}   {'first call':>24s}")
    for name in REPEATED:
        what = name[3:].replace("Write", " write (json.dumps)").replace("Parse", " parse (json.loads)")
        mb = len(texts["grid" if "Grid" in name else "container"]) / 1e6
        cells = []
        for kind in ("repeated", "first"):
            o, p = medians[("ours", kind, name)], medians[("python", kind, name)]
            cells.append(f"{o:8.1f} {p:8.1f} {o / p:6.2f}")
        print(f"{what:30s} {mb:6.2f} {cells[0]}   {cells[1]}")


if __name__ == "__main__":
    main()
