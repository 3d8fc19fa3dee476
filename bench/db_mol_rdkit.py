#!/usr/bin/python3
"""Compact database molecules against RDKit's binary molecules, in one run.

Our side is bench_db_mol (build it with scripts/bench.sh, or pass its path): Compress and
UnCompress of 2XHE, 1A8O and 7DDO as graph molecules, of every model of 2BEG and 1LCD as the
conformers of one multi-conformer molecule, and of the 100,000-atom tiling of 2XHE. The peer is
RDKit's Mol.ToBinary() and Chem.Mol(bytes) on the same entries: RDKit's PDB reader, unsanitised
with hydrogens kept, and for the ensembles one conformer per model holding that model's
coordinates by atom index, as ours takes them (2BEG's models from its mmCIF file through gemmi:
the PDB file holds the first model only). RDKit sits out the 100,000-atom tiling: one ToBinary()
of it had not returned after 300 s of CPU time, so that line shows ours only.

Each side runs in a fresh process per round, the rounds interleaved with the order turning each
round (peer_rounds.py): "first" is the first call in the process on data not used before,
"median" the median of the repeated calls, each the median over the rounds, in process CPU time.
Printed per entry and operation: milliseconds, molecules/s and MB/s of the image or pickle, the
time ratio ours/RDKit (below 1: ours is faster), and the bytes per atom of each with their
ratio; the machine's load before and after.

    /usr/bin/python3 bench/db_mol_rdkit.py [build/bench/bench/bench_db_mol]
"""

import json
import subprocess
import sys

from peer_rounds import benchmark_calls, interleaved, load, python_calls

PROGRAM = sys.argv[1] if len(sys.argv) > 1 else "build/bench/bench/bench_db_mol"
ROUNDS = 5
PDB = "/usr/share/doc/python-biopython-doc/Tests/PDB/"

SETUP = '''
import gzip
import gemmi
from rdkit import Chem, RDLogger
from rdkit.Geometry import Point3D
RDLogger.DisableLog("rdApp.*")

def entry(path):
    text = (gzip.open(path, "rt") if path.endswith(".gz") else open(path)).read()
    return Chem.MolFromPDBBlock(text, removeHs=False, sanitize=False)

def ensemble(first, models):
    mol = entry(first)
    mol.RemoveAllConformers()
    n = mol.GetNumAtoms()
    for model in gemmi.read_structure(models):
        xyz = [a.pos for chain in model for res in chain for a in res][:n]
        conf = Chem.Conformer(n)
        for i, p in enumerate(xyz):
            conf.SetAtomPosition(i, Point3D(p.x, p.y, p.z))
        mol.AddConformer(conf, assignId=True)
    return mol

mol = %s
blob = mol.ToBinary()
'''

ENTRIES = {
    "2XHE": "entry(%r)" % (PDB + "2XHE.pdb.gz"),
    "1A8O": "entry(%r)" % (PDB + "1A8O.pdb.gz"),
    "7DDO": "entry(%r)" % (PDB + "7DDO.pdb.gz"),
    "2BEG": "ensemble(%r, %r)" % (PDB + "2BEG.pdb.gz", PDB + "2BEG.cif.gz"),
    "1LCD": "ensemble(%r, %r)" % (PDB + "1LCD.pdb.gz", PDB + "1LCD.pdb.gz"),
    "Tiled": None,
}
CALLS = {"Compress": "mol.ToBinary()", "Expand": "Chem.Mol(blob)"}


def ours_counters():
    """Every benchmark's counters from one run (which also writes the tiled file)."""
    done = subprocess.run([PROGRAM, "--benchmark_format=json", "--benchmark_min_time=0.2"], check=True,
                          capture_output=True, text=True)
    return {b["name"]: b for b in json.loads(done.stdout)["benchmarks"]}


def peer_size(load_expr):
    scope = {}
    exec(SETUP % load_expr, scope)
    mol = scope["mol"]
    return len(scope["blob"]), mol.GetNumAtoms(), mol.GetNumConformers()


def main():
    print(load())
    counters = ours_counters()
    for label, load_expr in ENTRIES.items():
        if load_expr is not None:
            blob_bytes, rd_atoms, rd_confs = peer_size(load_expr)
        for op, call in CALLS.items():
            name = "BM_%s/%s" % (op, label)
            k = counters[name]
            sides = {"ours": lambda: benchmark_calls(PROGRAM, name)}
            if load_expr is not None:
                sides["rdkit"] = lambda: python_calls(SETUP % load_expr, call, 10)
            rounds = interleaved(sides, ROUNDS)
            k_first, k_med = rounds["ours"]
            image = k["image_bytes"]
            print(f"{label:5s} {op.lower():8s} ours  first {k_first:8.2f} ms  median {k_med:8.2f} ms "
                  f"({1e3 / k_med:8.1f} mol/s, {image / 1e3 / k_med:7.1f} MB/s)")
            if load_expr is None:
                continue
            r_first, r_med = rounds["rdkit"]
            print(f"{'':14s} RDKit first {r_first:8.2f} ms  median {r_med:8.2f} ms "
                  f"({1e3 / r_med:8.1f} mol/s, {blob_bytes / 1e3 / r_med:7.1f} MB/s)  "
                  f"time ours/RDKit first {k_first / r_first:5.2f}, median {k_med / r_med:5.2f}")
        line = (f"{label:5s} bytes/atom ours {k['image_bytes_per_atom']:6.1f} ({int(k['atoms'])} atoms, "
                f"{int(k['confs'])} conformers)")
        if load_expr is not None:
            line += (f"  RDKit {blob_bytes / rd_atoms:6.1f} ({rd_atoms} atoms, {rd_confs} conformers)  "
                     f"ours/RDKit {k['image_bytes_per_atom'] / (blob_bytes / rd_atoms):5.2f}")
        print(line)
    print(load())


if __name__ == "__main__":
    main()
