#!/usr/bin/python3
"""Molecule JSON against RDKit's, in one run: our bench_mol_json and RDKit's Chem.MolToJSON and
Chem.JSONToMols on the same molecules.

File reads: a whole .json file of egfr.sdf's 365 molecules and of first_200.props.sdf's 200, as
each toolkit writes such a file (ours one document per line, RDKit's MolsToJSON one document of
them all), read back: ours through the molecule stream one molecule after another
(BM_ReadJSONFile), RDKit's by JSONToMols on the file's text, read from the file in the call.
Both sides count the molecules and atoms they read, printed beside the times.

Texts: the egfr molecules one document each, and 2XHE as bench_mol_json writes it (RDKit's PDB
reader, unsanitised), written and read back. RDKit sits out the 100,000-atom tiling: its
MolToJSON alone ran for over ten minutes on it, so those lines show ours only.

Each side runs in a fresh process per round, single-threaded, the rounds interleaved with the
order turning each round (peer_rounds.py): "first" is the first call in the process, "median"
the median of its repeated calls, each the median over the rounds, in process CPU time. RDKit's
molecules are kept until its process ends, so that freeing them is not timed (ours reads into
one molecule, freeing nothing in between). The ratio is ours/RDKit time (below 1: ours is
faster). The machine's load is printed before and after.

    /usr/bin/python3 bench/mol_json_rdkit.py [build/bench/bench/bench_mol_json]
"""
import json
import os
import subprocess
import sys

from peer_rounds import benchmark_calls, interleaved, load, python_calls

PROGRAM = sys.argv[1] if len(sys.argv) > 1 else "build/bench/bench/bench_mol_json"
ROUNDS = 5
REPEATS = 10
SETS = {
    "Egfr": "/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf",
    "Props": "/usr/share/RDKit/Data/NCI/first_200.props.sdf",
}
ENTRY = "/tmp/kx_bench_2xhe.pdb"  # written by bench_mol_json (bench/tiled_pdb.h)
# One thread on each side: neither reader starts threads of its own, and no library pool may.
ENV = dict(os.environ, OMP_NUM_THREADS="1", OPENBLAS_NUM_THREADS="1")

COMMON = '''
from rdkit import Chem, RDLogger
RDLogger.DisableLog("rdApp.*")
kept = []
'''

# The file RDKit's JSON reader reads: its writer's document of the whole set.
FILE_SETUP = COMMON + '''
path = "/tmp/kx_bench_mol_json_rdkit_%s.json"
mols = [m for m in Chem.SDMolSupplier(%r, removeHs=False) if m is not None]
with open(path, "w") as out:
    out.write(Chem.MolsToJSON(mols))
'''
FILE_CALL = "kept.append(Chem.JSONToMols(open(path).read()))"

TEXT_LOADS = {
    "Egfr": '[m for m in Chem.SDMolSupplier(%r, removeHs=False) if m is not None]' % SETS["Egfr"],
    "2XHE": '[Chem.MolFromPDBFile(%r, removeHs=False, sanitize=False)]' % ENTRY,
}
TEXT_SETUP = COMMON + '''
mols = %s
texts = [Chem.MolToJSON(m) for m in mols]
'''
TEXT_CALLS = {
    "Write": "kept.append([Chem.MolToJSON(m) for m in mols])",
    "Read": "kept.append([Chem.JSONToMols(t) for t in texts])",
}


def ours_counters():
    """Every benchmark's counters from one short run, which also writes the files it reads."""
    done = subprocess.run([PROGRAM, "--benchmark_format=json", "--benchmark_min_time=0.05"], check=True,
                          capture_output=True, text=True, env=ENV)
    return {b["name"]: b for b in json.loads(done.stdout)["benchmarks"]}


def peer_file_counts(label):
    """The molecules and atoms RDKit's reader gives for the file its setup writes."""
    scope = {}
    exec(FILE_SETUP % (label, SETS[label]), scope)
    with open(scope["path"]) as text:
        got = scope["Chem"].JSONToMols(text.read())
    return len(got), sum(m.GetNumAtoms() for m in got)


def peer_bytes_per_mol(label):
    scope = {}
    exec(TEXT_SETUP % TEXT_LOADS[label], scope)
    return sum(len(t) for t in scope["texts"]) / len(scope["texts"])


def compare(name, peer_setup, peer_call):
    sides = {"ours": lambda: benchmark_calls(PROGRAM, name, 1.0, ENV)}
    if peer_setup is not None:
        sides["rdkit"] = lambda: python_calls(peer_setup, peer_call, REPEATS)
    return interleaved(sides, ROUNDS)


def line(what, rounds):
    k_first, k_med = rounds["ours"]
    text = f"{what:16s} ours  first {k_first:8.2f} ms  median {k_med:8.2f} ms"
    if "rdkit" in rounds:
        r_first, r_med = rounds["rdkit"]
        text += (f" | RDKit first {r_first:8.2f} ms  median {r_med:8.2f} ms | ours/RDKit first "
                 f"{k_first / r_first:5.2f}, median {k_med / r_med:5.2f}")
    return text


def main():
    print(load())
    counters = ours_counters()
    for label, path in SETS.items():
        k = counters["BM_ReadJSONFile/%s" % label]
        mols, atoms = peer_file_counts(label)
        print(f"read file {label}: ours {int(k['molecules'])} molecules, {int(k['atoms'])} atoms; "
              f"RDKit {mols} molecules, {atoms} atoms")
        print(line("read file " + label,
                   compare("BM_ReadJSONFile/%s" % label, FILE_SETUP % (label, path), FILE_CALL)))
    for label in ("Egfr", "2XHE", "Tiled"):
        for step in ("Write", "Read"):
            setup = TEXT_SETUP % TEXT_LOADS[label] if label in TEXT_LOADS else None
            print(line(f"{step.lower()} {label}", compare(f"BM_{step}JSON/{label}", setup, TEXT_CALLS[step])))
        k = counters["BM_WriteJSON/%s" % label]
        sizes = f"bytes/mol {label:6s} ours {k['bytes_per_mol']:10.0f}  KXB {k['kxb_bytes_per_mol']:10.0f}"
        if label in TEXT_LOADS:
            sizes += f"  RDKit {peer_bytes_per_mol(label):10.0f}"
        print(sizes)
    print(load())


if __name__ == "__main__":
    main()
