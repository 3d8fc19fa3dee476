#!/usr/bin/python3
"""Macrocycle drawings beside RDKit's CoordGen (rdDepictor.SetPreferCoordGen(True)).

"compare <kxlayout2d>" lays out, with macrocycles on (kxlayout2d --macrocycles), the rdkit-data
molecules holding a ring of 12 or more atoms (WEHI set and the NCI first 5K) and a generated set
(cycloalkanes C9 to C36, 12-, 15-, 18- and 24-crowns, a benzene fused into a 14-ring), and prints
for each side: clash pairs (non-bonded atoms closer than 0.5 once the median bond is 1.0) and the
molecules holding them, crossing bond pairs, and the spread of bond lengths; then every molecule
where ours has more clash pairs or crossings than CoordGen, with what our layout did with it.

"time" prints one line "coordgen <seconds> <first seconds> <molecules>" for the cycloalkanes of
12 to 32 atoms, the set bench_ring_layout lays out beside it: the best of three CPU-timed passes
(parsing excluded) and the first.

CoordGen's time grows steeply with the ring: a few milliseconds up to 28 atoms, 0.1 to 0.7 s at 29
to 32, 2 to 5 s at 33 to 36, and more than five minutes of CPU for cycloheptatriacontane, which is
why the cycloalkanes stop at 36 (compared) and 32 (timed).
"""
import csv
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from layout2d_rdkit import bonds_of, metrics, ours, rdkit_coords  # noqa: E402

from rdkit import Chem, RDLogger  # noqa: E402
from rdkit.Chem import rdDepictor  # noqa: E402

RDLogger.DisableLog("rdApp.*")
WEHI = "/usr/share/RDKit/Data/Pains/test_data/wehi_mols.csv"
NCI = "/usr/share/RDKit/Data/NCI/first_5K.smi"


def generated():
    rows = [("C1" + "C" * (n - 2) + "C1", "cyclo%d" % n) for n in range(9, 37)]
    for ring, oxygens in ((12, 4), (15, 5), (18, 6), (24, 8)):
        rows.append(("C1CO" + "CCO" * (oxygens - 2) + "CCO1", "crown%d" % ring))
    rows.append(("c1ccc2c(c1)CCCCCCCCCCCC2", "benzo14"))
    return rows


def large_ring(mol, n=12):
    return any(len(r) >= n for r in mol.GetRingInfo().AtomRings())


def read_sets():
    rows = []
    with open(WEHI) as f:
        rows += [(r[0], "wehi" + r[1]) for r in csv.reader(f) if r]
    with open(NCI) as f:
        for line in f:
            words = line.split()
            if len(words) >= 2:
                rows.append((words[0], "nci" + words[1]))
    picked = []
    for smiles, title in rows:
        mol = Chem.MolFromSmiles(smiles)
        if mol is not None and large_ring(mol):
            picked.append((smiles, title, mol))
    for smiles, title in generated():
        picked.append((smiles, title, Chem.MolFromSmiles(smiles)))
    return picked


def inside(point, polygon):
    x, y = point
    hit = False
    for (x1, y1), (x2, y2) in zip(polygon, polygon[1:] + polygon[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


def reason(mol, ok, coords):
    if not ok:
        return "macrocycle layout failed (no outline fits its fused rings), so the part failed"
    rings = [r for r in mol.GetRingInfo().AtomRings() if len(r) >= 9]
    if len({len(r) for r in rings}) > 1 or len(rings) > 1:
        return "several large rings: only the smallest of its ring system is on an outline"
    ring = list(rings[0]) if rings else []
    members = set(ring)
    polygon = [coords[i] for i in ring]
    for i in ring:
        for nbr in mol.GetAtomWithIdx(i).GetNeighbors():
            j = nbr.GetIdx()
            if j not in members and inside(coords[j], polygon):
                return ("a substituent points into the ring: the ring-system copy the outline is scored on "
                        "holds no substituents, so every ring atom counts as substituted")
    return "two substituents on one ring atom share its one outward direction"


def compare(program):
    rdDepictor.SetPreferCoordGen(True)
    rows = read_sets()
    status = {}
    laid = ours(program, rows, ("--macrocycles",), status)
    totals = {"kx": [0, 0, 0, []], "coordgen": [0, 0, 0, []]}
    worse, skipped = [], 0
    for smiles, title, mol in rows:
        if title not in laid or len(laid[title]) != mol.GetNumAtoms():
            skipped += 1
            continue
        ok, coords = status[title], laid[title]
        rdDepictor.Compute2DCoords(mol)
        bonds = bonds_of(mol)
        got = {}
        for side, xy in (("kx", coords), ("coordgen", rdkit_coords(mol))):
            _, close, crossing, lengths = metrics(xy, bonds)
            t = totals[side]
            t[0] += close
            t[1] += close > 0
            t[2] += crossing
            t[3] += lengths
            got[side] = (close, crossing)
        if not ok or got["kx"][0] > got["coordgen"][0] or got["kx"][1] > got["coordgen"][1]:
            worse.append((title, got["kx"][0], got["coordgen"][0], got["kx"][1], got["coordgen"][1],
                          reason(mol, ok, coords), smiles))
    print("molecules %d (skipped %d: atoms differ or unread)" % (len(rows) - skipped, skipped))
    print("%-9s %8s %10s %9s %7s" % ("", "<0.5", "molecules", "crossing", "spread"))
    for side in ("kx", "coordgen"):
        t = totals[side]
        print("%-9s %8d %10d %9d %7.4f" % (side, t[0], t[1], t[2], statistics.pstdev(t[3]) if t[3] else 0))
    print("ours worse (close pairs kx/coordgen, crossings kx/coordgen, reason): %d" % len(worse))
    for row in worse:
        print("  %s close %d/%d crossing %d/%d: %s  %s" % row)


def time_coordgen():
    rdDepictor.SetPreferCoordGen(True)
    mols = [Chem.MolFromSmiles("C1" + "C" * (n - 2) + "C1") for n in range(12, 33)]
    best = first = None
    for _ in range(3):
        copies = [Chem.Mol(m) for m in mols]
        start = time.process_time()
        for c in copies:
            rdDepictor.Compute2DCoords(c)
        elapsed = time.process_time() - start
        first = elapsed if first is None else first
        best = elapsed if best is None else min(best, elapsed)
    print("coordgen %.6f %.6f %d" % (best, first, len(mols)))


if __name__ == "__main__":
    if sys.argv[1:2] == ["time"]:
        time_coordgen()
    elif sys.argv[1:2] == ["compare"] and len(sys.argv) == 3:
        compare(sys.argv[2])
    else:
        sys.exit("usage: macrocycle_layout_rdkit.py time | compare <kxlayout2d>")
