#!/usr/bin/python3
"""A read and the first selection after it, for two builds of the package side by side.

On the 4JSV tilings of bench/kxselect_vs_mdanalysis.py. Each round runs one fresh process per
build (the build that goes first turns each round); a process reads the tiling once per text and
times the read and the first CountSelection on the molecule just read, in process CPU time, then
repeats the selection on the same molecule, answered from what the molecule kept ("kept"), and
with those answers pushed out by other texts first ("again"); before them, three reads with the
reader's own bits only. Printed per tiling and text: medians over the rounds for each build and
the ratio of the second build to the first, with the machine's load.

    /usr/bin/python3 bench/read_first_selection_ab.py OLD_PYTHONPATH NEW_PYTHONPATH [copies] [rounds]
"""

import os
import statistics
import subprocess
import sys
import tempfile

TEXTS = ["name CA", "resi 100-200", "backbone", "resn ADP", "protein and name CA", "chain A",
         "name C* and not name CA", "byres (resn ADP around 5)", "sidechain", "water", "elem C",
         "heavy", "metal", "b < 20", "id > 1000", "helix", "not water and heavy"]
REPEATS = 5
FORGET_TEXTS = ["index %d" % k for k in range(16)]  # more than a molecule keeps answers of
READER_ONLY = 0x16  # the PDB reader's own bits, no perception steps
READER_ONLY_ROW = "(read only, flavour 0x16)"


def child(path):
    import time
    from corvane import kxchem, kxselect

    kxselect.CountSelection(next(iter(kxchem.kxmolistream(path))), "name CA")  # once per process
    reads = []
    for _ in range(3):
        stream = kxchem.kxmolistream(path)
        stream.SetFlavor(kxchem.KxFormat_PDB, READER_ONLY)
        start = time.process_time()
        mol = next(iter(stream))
        reads.append(time.process_time() - start)
        del mol
    print("%r %d %.6f %.6f %.6f %.6f" % (READER_ONLY_ROW, 0, statistics.median(reads), 0.0, 0.0, 0.0))
    for text in TEXTS:
        start = time.process_time()
        mol = next(iter(kxchem.kxmolistream(path)))
        read = time.process_time() - start
        start = time.process_time()
        count = kxselect.CountSelection(mol, text)
        first = time.process_time() - start
        kept, again = [], []
        for _ in range(REPEATS):
            start = time.process_time()
            kxselect.CountSelection(mol, text)
            kept.append(time.process_time() - start)
        for _ in range(REPEATS):
            for other in FORGET_TEXTS:
                kxselect.CountSelection(mol, other)
            start = time.process_time()
            kxselect.CountSelection(mol, text)
            again.append(time.process_time() - start)
        print("%r %d %.6f %.6f %.6f %.6f" % (text, count, read, first, statistics.median(kept),
                                             statistics.median(again)))
        del mol


def run(pythonpath, path):
    env = dict(os.environ, PYTHONPATH=pythonpath)
    out = subprocess.run([sys.executable, __file__, "--child", path], env=env, check=True,
                         capture_output=True, text=True).stdout
    rows = {}
    for line in out.splitlines():
        text, rest = line.rsplit("'", 1)[0][1:], line.rsplit("'", 1)[1].split()
        rows[text] = (int(rest[0]), *map(float, rest[1:]))
    return rows


def main():
    if sys.argv[1] == "--child":
        child(sys.argv[2])
        return
    builds = sys.argv[1:3]
    # The tiling's writer sits beside the package import of its own benchmark.
    sys.path[:0] = [os.path.dirname(os.path.abspath(__file__)), builds[0]]
    from kxselect_vs_mdanalysis import tile
    copies = [int(sys.argv[3])] if len(sys.argv) > 3 else [4, 45]
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 5
    with tempfile.TemporaryDirectory() as tmp:
        for n in copies:
            path = os.path.join(tmp, "4JSV_x%d.pdb" % n)
            atoms = tile(n, path)
            samples = [[], []]
            for r in range(rounds):
                order = (0, 1) if r % 2 == 0 else (1, 0)
                for b in order:
                    samples[b].append(run(builds[b], path))
            print("4JSV x%d (%d atoms), %d rounds, load %s" % (n, atoms, rounds, open("/proc/loadavg").read().split()[0:3]))
            print("%-28s %8s | %9s %9s | %9s %9s %6s | %9s %9s %6s | %9s %9s %6s" % (
                "text", "count", "read old", "read new", "first old", "first new", "ratio",
                "kept old", "kept new", "ratio", "again old", "again new", "ratio"))
            ro = [statistics.median(s[READER_ONLY_ROW][1] for s in side) for side in samples]
            print("%-28s %8s | %8.1fms %8.1fms   ratio %.2f" % (READER_ONLY_ROW, "", 1e3 * ro[0], 1e3 * ro[1], ro[1] / ro[0]))
            for text in TEXTS:
                counts = {s[text][0] for side in samples for s in side}
                med = [[statistics.median(s[text][k] for s in side) for k in (1, 2, 3, 4)] for side in samples]
                print("%-28s %8s | %8.1fms %8.1fms | %8.2fms %8.2fms %6.2f | %8.3fms %8.3fms %6.2f | %8.3fms %8.3fms %6.2f" % (
                    text, "/".join(map(str, sorted(counts))), 1e3 * med[0][0], 1e3 * med[1][0],
                    1e3 * med[0][1], 1e3 * med[1][1], med[1][1] / med[0][1],
                    1e3 * med[0][2], 1e3 * med[1][2], med[1][2] / med[0][2],
                    1e3 * med[0][3], 1e3 * med[1][3], med[1][3] / med[0][3]))


if __name__ == "__main__":
    main()
