#!/usr/bin/python3
"""JSON MB/s: our grid and container writers and parsers (bench_json, run here too) against
Python's json.dumps and json.loads on the same texts, in one run, with the ratios. The grid is
gemmi's DensityCalculatorX map of 4CUP, handed to the benchmark as a raw file.

    bench/json_python.py [path of bench_json]   (default build/bench/bench/bench_json)
"""
import json
import os
import pathlib
import struct
import sys
import tempfile

import gemmi
import numpy

from peer_timing import benchmark_rates, best_time_ms

CIF = "/usr/share/doc/python-biopython-doc/Tests/PDB/4CUP.cif.gz"


def density_map():
    st = gemmi.read_structure(CIF)
    st.setup_entities()
    calc = gemmi.DensityCalculatorX()
    calc.d_min = 2.0
    calc.grid.setup_from(st, 0.7)
    calc.put_model_density_on_grid(st[0])
    return calc.grid


def write_raw(grid, path):
    cell = grid.unit_cell
    values = numpy.array(grid, copy=False)
    with open(path, "wb") as f:
        f.write(struct.pack("<3I6f", grid.nu, grid.nv, grid.nw, cell.a, cell.b, cell.c, cell.alpha, cell.beta,
                            cell.gamma))
        f.write(values.astype(numpy.float32).tobytes(order="F"))  # u fastest, as our grids store


def main():
    root = pathlib.Path(__file__).resolve().parents[1]
    program = sys.argv[1] if len(sys.argv) > 1 else str(root / "build/bench/bench/bench_json")
    with tempfile.TemporaryDirectory() as tmp:
        grid = density_map()
        write_raw(grid, os.path.join(tmp, "grid.raw"))
        os.environ["KX_BENCH_JSON_GRID"] = os.path.join(tmp, "grid.raw")
        os.environ["KX_BENCH_JSON_DUMP"] = tmp
        rates = {k: v / 1e6 for k, v in benchmark_rates(program, "bytes_per_second").items()}
        texts = {name: open(os.path.join(tmp, name + ".json")).read() for name in ("grid", "container")}
    print(f"grid {grid.nu} x {grid.nv} x {grid.nw} of {CIF}; MB/s (10^6 bytes of JSON text per second)")
    for name, text in texts.items():
        mb = len(text) / 1e6
        value = json.loads(text)
        loads = mb / (best_time_ms(lambda: json.loads(text), rounds=3) / 1e3)
        dumps = mb / (best_time_ms(lambda: json.dumps(value, separators=(",", ":")), rounds=3) / 1e3)
        ours_write = rates[f"BM_{name.capitalize()}Write"]
        ours_parse = rates[f"BM_{name.capitalize()}Parse"]
        print(f"{name:10s} {mb:7.2f} MB  write {ours_write:8.1f}  json.dumps {dumps:8.1f}  ratio {ours_write / dumps:5.2f}")
        print(f"{'':10s} {'':7s}     parse {ours_parse:8.1f}  json.loads {loads:8.1f}  ratio {ours_parse / loads:5.2f}")


if __name__ == "__main__":
    main()
