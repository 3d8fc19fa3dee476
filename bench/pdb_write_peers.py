#!/usr/bin/python3
"""PDB writing by bench_pdb_write and by python3-gemmi, Biopython and RDKit, in one run.

Runs the Google Benchmark program (build it with scripts/bench.sh, or pass its path), which
writes /tmp/kx_bench_2xhe.pdb and the 100,000-atom tiling /tmp/kx_bench_2xhe_tiled.pdb, reads
each at the default flavour and times writing it (the write dispatch at the default output
flavour, and the writer alone). Then each peer reads the same files once and is timed writing
them (best of several rounds): gemmi's Structure.write_pdb (into a file in /tmp: Debian's gemmi
0.5.7 has no string form), Biopython's PDBIO.save into a StringIO (serials
kept: its own numbering stops at 99,999), RDKit's MolToPDBBlock.
Prints milliseconds and the ratios kx / peer. Then our writer and gemmi's write_pdb are timed
in interleaved rounds, each side in a fresh process per round (peer_rounds.py): the first call
in the process and the median of the repeated calls, each the median over the rounds, in
process CPU time, with the machine's load before and after.

    /usr/bin/python3 bench/pdb_write_peers.py [build/bench/bench/bench_pdb_write]
"""

import io
import json
import os
import subprocess
import sys
import tempfile

import gemmi
from Bio.PDB import PDBIO, PDBParser
from rdkit import Chem

from peer_rounds import benchmark_calls, interleaved, load, python_calls
from peer_timing import best_time_ms

program = sys.argv[1] if len(sys.argv) > 1 else "build/bench/bench/bench_pdb_write"
print(load())
report = json.loads(subprocess.run([program, "--benchmark_format=json"], check=True,
                                   capture_output=True, text=True).stdout)
times = {b["name"]: b["median_ms"] for b in report["benchmarks"]}  # CPU milliseconds, median pass

with tempfile.TemporaryDirectory() as scratch:
    target = os.path.join(scratch, "out.pdb")
    for label, path in (("entry", "/tmp/kx_bench_2xhe.pdb"), ("tiled", "/tmp/kx_bench_2xhe_tiled.pdb")):
        st = gemmi.read_structure(path)
        bio = PDBParser(QUIET=True).get_structure("s", path)
        pdbio = PDBIO()
        pdbio.set_structure(bio)
        rd = Chem.MolFromPDBFile(path, removeHs=False, proximityBonding=False)
        peers = {
            "gemmi write_pdb": best_time_ms(lambda: st.write_pdb(target)),
            "Biopython PDBIO": best_time_ms(lambda: pdbio.save(io.StringIO(), preserve_atom_numbering=True),
                                            rounds=3),
            "RDKit MolToPDBBlock": best_time_ms(lambda: Chem.MolToPDBBlock(rd), rounds=3),
        }
        ours = times[f"WritePDB/{label}_default"]
        alone = times[f"WritePDB/{label}_writer_only"]
        print(f"{path} ({st[0].count_atom_sites()} atoms)")
        print(f"  kx write dispatch, default flavour: {ours:.1f} ms; writer alone: {alone:.1f} ms")
        for name, ms in peers.items():
            print(f"  {name}: {ms:.1f} ms; kx dispatch / peer {ours / ms:.2f}, writer / peer {alone / ms:.2f}")

    for label, path in (("entry", "/tmp/kx_bench_2xhe.pdb"), ("tiled", "/tmp/kx_bench_2xhe_tiled.pdb")):
        setup = "import gemmi\nst = gemmi.read_structure(%r)" % path
        rounds = interleaved({
            "dispatch": lambda: benchmark_calls(program, f"WritePDB/{label}_default"),
            "writer": lambda: benchmark_calls(program, f"WritePDB/{label}_writer_only"),
            "gemmi": lambda: python_calls(setup, "st.write_pdb(%r)" % target, 10)})
        g_first, g_warm = rounds["gemmi"]
        print(f"{path}, interleaved rounds in fresh processes: gemmi write_pdb first {g_first:.1f} ms, "
              f"warm median {g_warm:.1f} ms")
        for side in ("dispatch", "writer"):
            first, warm = rounds[side]
            print(f"  kx {side}: first {first:.1f} ms ({first / g_first:.2f}), warm median {warm:.1f} ms "
                  f"({warm / g_warm:.2f})")
print(load())
