#!/usr/bin/python3
"""Macromolecular CIF read and written by bench_mmcif and by python3-gemmi, in one run.

Writes 2XHE of python-biopython-doc uncompressed and a tiling of it (16 copies shifted by
100 A, about 100,000 atoms) made and written by python3-gemmi into a scratch directory, runs the
Google Benchmark program on both (build it with scripts/bench.sh, or pass its path), then times
gemmi.read_structure and make_mmcif_document (with as_string, so that both sides make text) on
the same files (best of as many rounds as fill the benchmark's three seconds, as ours are the
best of the benchmark's passes; both in process CPU time) and
prints both and the ratios kx / gemmi.

    /usr/bin/python3 bench/mmcif_vs_gemmi.py [build/bench/bench/bench_mmcif]
"""

import json
import os
import subprocess
import sys
import tempfile

import gemmi

from peer_timing import best_time_ms

SOURCE = "/usr/share/doc/python-biopython-doc/Tests/PDB/2XHE.cif.gz"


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
        print(f"  kx write: {times['Write/' + name]:.1f} ms; gemmi make_mmcif_document + as_string: "
              f"{write:.1f} ms; kx / gemmi {times['Write/' + name] / write:.2f}")
