#!/usr/bin/python3
"""Peak memory of reading a PDB file: our reader-only flavour beside gemmi's read_structure.

On the 4JSV tilings of bench/kxselect_vs_mdanalysis.py (45 copies: 998,730 atoms), written to a
temporary directory. Each read runs in a process of its own that has only imported its library;
the process then resets its peak resident size (/proc/self/clear_refs) and reads the file once,
holding what it read. Printed per reader, medians over interleaved rounds (the reader that goes
first turns each round): the resident size after the import, the peak during the read, the
peak less the import (the read's own memory) and that per atom, and the ratio to gemmi.

    PYTHONPATH=build/rel/python /usr/bin/python3 bench/pdb_memory_peers.py [copies] [rounds]
"""

import os
import statistics
import subprocess
import sys
import tempfile

READER_ONLY = 0x16  # the PDB reader's own bits, no perception steps


def kx_read(path):
    stream = kxchem.kxmolistream(path)
    stream.SetFlavor(kxchem.KxFormat_PDB, READER_ONLY)
    mol = next(iter(stream))
    return mol, mol.NumAtoms()


def gemmi_read(path):
    structure = gemmi.read_structure(path)
    return structure, structure[0].count_atom_sites()


READERS = {"kx reader-only": kx_read, "gemmi read_structure": gemmi_read}


def status_kb(field):
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise RuntimeError("no %s in /proc/self/status" % field)


def child(name, path):
    global gemmi, kxchem
    if name.startswith("gemmi"):
        import gemmi
    else:
        from corvane import kxchem
    base = status_kb("VmRSS")
    with open("/proc/self/clear_refs", "w") as f:
        f.write("5")  # the peak resident size starts again from the present one
    held, atoms = READERS[name](path)
    peak = status_kb("VmHWM")
    print(base, peak, atoms)
    del held


def measure(name, path):
    out = subprocess.run([sys.executable, os.path.abspath(__file__), "--child", name, path],
                         check=True, capture_output=True, text=True).stdout
    base, peak, atoms = (int(v) for v in out.split()[-3:])
    return base * 1024, peak * 1024, atoms


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def main(argv):
    if argv[1:2] == ["--child"]:
        child(argv[2], argv[3])
        return 0
    from kxselect_vs_mdanalysis import tile  # in this process only: it imports the toolkit
    copies = int(argv[1]) if len(argv) > 1 else 45
    rounds = int(argv[2]) if len(argv) > 2 else 5
    names = list(READERS)
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "4jsv_x%d.pdb" % copies)
        atoms = tile(copies, path)
        runs = {name: [] for name in names}
        print("4JSV x %d, %d atoms, %d rounds; load before: %s" % (copies, atoms, rounds, load()))
        for r in range(rounds):
            for name in names[r % len(names):] + names[:r % len(names)]:
                runs[name].append(measure(name, path))
        print("load after: %s" % load())
    med = {name: [statistics.median(v[i] for v in runs[name]) for i in range(3)] for name in names}
    gemmi_own = med["gemmi read_structure"][1] - med["gemmi read_structure"][0]
    gemmi_peak = med["gemmi read_structure"][1]
    print("  %-22s %9s %9s %9s %9s %9s %9s %9s" % (
        "reader", "import MB", "peak MB", "read MB", "B/atom", "peak/g", "read/g", "atoms"))
    for name in names:
        base, peak, n = med[name]
        print("  %-22s %9.1f %9.1f %9.1f %9.1f %9.2f %9.2f %9d" % (
            name, base / 1e6, peak / 1e6, (peak - base) / 1e6, (peak - base) / n, peak / gemmi_peak,
            (peak - base) / gemmi_own, n))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
