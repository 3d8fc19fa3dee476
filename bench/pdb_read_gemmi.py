#!/usr/bin/python3
"""gemmi's read_structure on the three files bench_pdb_read writes, for atoms per second side by side."""
import time

import gemmi

for path in ("/tmp/kx_bench_2xhe.pdb", "/tmp/kx_bench_2xhe_tiled.pdb", "/tmp/kx_bench_2xhe_lattice.pdb"):
    best = None
    for _ in range(10):
        start = time.perf_counter()
        st = gemmi.read_structure(path)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    atoms = st[0].count_atom_sites()
    print(f"gemmi read_structure {path}: {atoms} atoms, {best * 1e3:.1f} ms, {atoms / best:.0f} atoms/s")
