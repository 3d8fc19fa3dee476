#!/usr/bin/python3
"""Macromolecular CIF read and written by bench_mmcif and by python3-gemmi, in one run.

Writes 2XHE of python-biopython-doc uncompressed and a tiling of it (16 copies shifted by
100 A, about 100,000 atoms) made and written by python3-gemmi into a scratch directory, runs the
Google Benchmark program on both (build it with scripts/bench.sh, or pass its path), then times
gemmi.read_structure and make_mmcif_document (with as_string, so that both sides make text) on
the same files (best of as many rounds as fill the benchmark's three seconds, as ours are the
best of the benchmark's passes; both in process CPU time) and
prints both and the ratios kx / gemmi.

With the toolkit's Python package on the path, reads are also timed in this process: our reader
at flavour 0x4000 and gemmi.read_structure in interleaved rounds, the order turning each round,
with the median process CPU time of each ("first" is the first read of each in this process,
"warm" the median of the rounds after it), so that a busy machine favours neither side.

    PYTHONPATH=build/bench/python /usr/bin/python3 bench/mmcif_vs_gemmi.py [build/bench/bench/bench_mmcif]
"""

import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

import gemmi

from peer_timing import best_time_ms

SOURCE = "/usr/share/doc/python-biopython-doc/Tests/PDB/2XHE.cif.gz"
ROUNDS = 9


def interleaved_reads(path):
    """(first, warm median) CPU milliseconds of our reader and of gemmi's, or None without our
    package."""
    try:
        from corvane import kxchem
    except ImportError:
        return None

    def ours():
        stream = kxchem.kxmolistream(path)
        stream.SetFlavor(kxchem.KxFormat_MMCIF, 0x4000)
        return next(iter(stream)).NumAtoms()

    readers = [("kx", ours), ("gemmi", lambda: gemmi.read_structure(path)[0].count_atom_sites())]
    times = {name: [] for name, _ in readers}
    for r in range(ROUNDS + 1):
        for name, read in readers[r % 2:] + readers[:r % 2]:
            start = time.process_time()
            read()
            times[name].append((time.process_time() - start) * 1e3)
    return {name: (t[0], statistics.median(t[1:])) for name, t in times.items()}


def tiling(st, copies):
    tiled = gemmi.Structure()
    tiled.name = st.name + "_tiled"
    tiled.cell = st.cell
    tiled.spacegroup_hm = st.spacegroup_hm
    model = gemmi.Model("1")
    for i in range(copies):
        for chain in st[0]:
            c = chain.clone()
            c.name = chain.name + str(i)
            for res in c:
                for atom in res:
                    atom.pos = gemmi.Position(atom.pos.x + 100 * (i % 4), atom.pos.y + 100 * (i // 4), atom.pos.z)
            model.add_chain(c)
    tiled.add_model(model)
    tiled.setup_entities()
    return tiled


program = sys.argv[1] if len(sys.argv) > 1 else "build/bench/bench/bench_mmcif"
with tempfile.TemporaryDirectory() as scratch:
    entry = gemmi.read_structure(SOURCE)
    paths = [os.path.join(scratch, "2XHE.cif"), os.path.join(scratch, "2XHE_tiled.cif")]
    entry.make_mmcif_document().write_file(paths[0])
    tiling(entry, 16).make_mmcif_document().write_file(paths[1])
    env = dict(os.environ, KX_BENCH_MMCIF=":".join(paths))
    report = json.loads(subprocess.run([program, "--benchmark_format=json", "--benchmark_min_time=3"], check=True, env=env,
                                       capture_output=True, text=True).stdout)
    # The fastest pass of each, as gemmi's best round (milliseconds).
    times = {b["name"]: b["best_ms"] for b in report["benchmarks"]}
    for path in paths:
        name = os.path.basename(path)
        st = gemmi.read_structure(path)
        atoms = st[0].count_atom_sites()
        # As many rounds as fill the benchmark's minimum time, as ours are the best of as many passes.
        rounds = max(5, int(3e3 / best_time_ms(lambda: gemmi.read_structure(path), 1)))
        read = best_time_ms(lambda: gemmi.read_structure(path), rounds)
        write = best_time_ms(lambda: st.make_mmcif_document().as_string(gemmi.cif.Style.Pdbx))
        ours = times["ReadNoPerception/" + name]
        print(f"{name} ({atoms} atoms, {os.path.getsize(path)} bytes)")
        print(f"  kx read, flavour 0x4000: {ours:.1f} ms; gemmi read_structure: {read:.1f} ms; "
              f"kx / gemmi {ours / read:.2f}")
        print(f"  kx read, default flavour (perception): {times['ReadDefault/' + name]:.1f} ms")
        rounds = interleaved_reads(path)
        if rounds:
            (kx_first, kx_warm), (g_first, g_warm) = rounds["kx"], rounds["gemmi"]
            print(f"  interleaved, flavour 0x4000 against read_structure: first {kx_first:.1f} / {g_first:.1f} ms "
                  f"({kx_first / g_first:.2f}), warm median {kx_warm:.1f} / {g_warm:.1f} ms ({kx_warm / g_warm:.2f})")
        print(f"  kx write: {times['Write/' + name]:.1f} ms; gemmi make_mmcif_document + as_string: "
              f"{write:.1f} ms; kx / gemmi {times['Write/' + name] / write:.2f}")
