#!/usr/bin/python3
"""Reading PDB files: our reader-only and default flavours beside gemmi, MDAnalysis and RDKit.

On 4JSV (Debian python3-pdbfixer) and its tilings to about 100,000 and 1,000,000 atoms (the
tilings of bench/kxselect_vs_mdanalysis.py). Reads of all readers interleaved; per reader the
median process CPU time (so that a busy machine favours no reader), the atom count and the
ratio to gemmi and to RDKit with proximity bonding (the peer that, like our default flavour,
perceives bonds from coordinates).

    PYTHONPATH=build/bench/python /usr/bin/python3 bench/pdb_read_peers.py [copies...]

Copies 1 is the entry file itself, with its HELIX, SHEET, LINK and CONECT records; the tilings
hold the coordinate records only.

Two columns per reader: "warm", the median of reads in this process after one untimed read by
every reader (so that no reader pays for growing the process's heap on behalf of the others, and
the order of readers turns each round), and "fresh", the median of reads each in a process of
its own that has only imported the toolkit, as a script reading one file sees it, the processes
of all readers interleaved in rounds in the same way. RDKit with proximity bonding is left out of
the untimed read and of the fresh column at the 1M size, where one read takes minutes.
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time
import warnings

import gemmi
from rdkit import Chem, RDLogger

from corvane import kxchem
from kxselect_vs_mdanalysis import SOURCE, tile

READER_ONLY = 0x16  # the PDB reader's own bits, no perception steps
COPIES = (1, 4, 45)


def kx_read(path, flavor=None):
    stream = kxchem.kxmolistream(path)
    if flavor is not None:
        stream.SetFlavor(kxchem.KxFormat_PDB, flavor)
    return next(iter(stream)).NumAtoms()


def mdanalysis_read(path):
    import MDAnalysis
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        return len(MDAnalysis.Universe(path).atoms)


def rdkit_read(path, proximity):
    mol = Chem.MolFromPDBFile(path, sanitize=False, removeHs=False, proximityBonding=proximity)
    return mol.GetNumAtoms() if mol else 0


READERS = [
    ("kx reader-only", lambda path: kx_read(path, READER_ONLY)),
    ("kx default", kx_read),
    ("gemmi read_structure", lambda path: gemmi.read_structure(path)[0].count_atom_sites()),
    ("MDAnalysis Universe", mdanalysis_read),
    ("RDKit no proximity", lambda path: rdkit_read(path, False)),
    ("RDKit proximity", lambda path: rdkit_read(path, True)),
]


SLOW_AT_1M = "RDKit proximity"


def fresh_read(name, path):
    """CPU seconds of one read by the named reader in a new process."""
    out = subprocess.run([sys.executable, os.path.abspath(__file__), "--fresh", name, path],
                         check=True, capture_output=True, text=True).stdout
    return float(out.split()[-1])


def run(path, label, rounds, fresh_rounds, big):
    times = {name: [] for name, _ in READERS}
    counts = {}
    for name, read in READERS:
        if not (big and name == SLOW_AT_1M):
            read(path)
    for r in range(rounds):
        for name, read in READERS[r % len(READERS):] + READERS[:r % len(READERS)]:
            start = time.process_time()
            counts[name] = read(path)
            times[name].append(time.process_time() - start)
    medians = {name: statistics.median(t) for name, t in times.items()}
    fresh_times = {name: [] for name, _ in READERS if not (big and name == SLOW_AT_1M)}
    names = list(fresh_times)
    for r in range(fresh_rounds):
        for name in names[r % len(names):] + names[:r % len(names)]:
            fresh_times[name].append(fresh_read(name, path))
    fresh = {name: statistics.median(fresh_times[name]) if name in fresh_times else None for name, _ in READERS}
    print("%s (%d warm rounds, %d fresh)" % (label, rounds, fresh_rounds))
    print("  %-22s %10s %9s %9s %9s %9s %9s" % (
        "reader", "warm ms", "/gemmi", "/RDKit+p", "fresh ms", "/gemmi", "atoms"))
    for name, _ in READERS:
        f = fresh[name]
        print("  %-22s %10.1f %9.2f %9.2f %9s %9s %9d" % (
            name, medians[name] * 1e3, medians[name] / medians["gemmi read_structure"],
            medians[name] / medians["RDKit proximity"],
            "-" if f is None else "%.1f" % (f * 1e3),
            "-" if f is None else "%.2f" % (f / fresh["gemmi read_structure"]), counts[name]))
    sys.stdout.flush()


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def main(argv):
    RDLogger.DisableLog("rdApp.*")
    if argv[1:2] == ["--fresh"]:
        read = dict(READERS)[argv[2]]
        start = time.process_time()
        read(argv[3])
        print(time.process_time() - start)
        return 0
    sizes = [int(a) for a in argv[1:]] or list(COPIES)
    print("load before: %s" % load())
    with tempfile.TemporaryDirectory() as tmp:
        for copies in sizes:
            path = SOURCE if copies == 1 else os.path.join(tmp, "4jsv_x%d.pdb" % copies)
            atoms = kx_read(path, READER_ONLY) if copies == 1 else tile(copies, path)
            run(path, "4JSV x %d, %d atoms" % (copies, atoms), 15 if copies == 1 else 7 if copies < 10 else 1,
                9 if copies == 1 else 5 if copies < 10 else 1, copies >= 10)
    print("load after: %s" % load())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
