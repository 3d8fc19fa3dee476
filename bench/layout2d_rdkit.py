#!/usr/bin/python3
"""RDKit's rdDepictor.Compute2DCoords over the WEHI set beside ours (bench_layout2d's Wehi).

"time [bench_layout2d] [rounds]" times both sides the same way: each in a fresh process per
round, the rounds interleaved with the order turning each round (peer_rounds.py); each side
parses the set untimed, then lays out the freshly parsed molecules once in one loop over the
whole set (the first call) and then the same molecules again, with no copies (the repeated
calls: ten for RDKit, as many as fill five seconds for ours); process CPU time, single thread.
It prints, for each side, the median over the rounds of the first pass and of the median
repeated pass, as molecules per CPU second, the speed ratio ours/RDKit of both (above 1: ours
is faster), the clash pairs of both sides' drawings (non-bonded atoms closer than 0.3 once the
median bond is 1.0) and the machine's load before and after.

"compare <kxlayout2d> [wehi | nci]" lays the same SMILES (WEHI, or NCI's first_5K) out with both
(ours through examples/kxlayout2d) and prints, for each side, over the molecules both read with
the same atoms: clash pairs (non-bonded atoms closer than 0.3 once the median bond is 1.0) and the
molecules holding them, pairs closer than 0.5, crossing bond pairs, and the spread of bond lengths
(standard deviation over all bonds), and the clashes of the molecules without a bridged ring
system. Then it lists the molecules where ours has more clashes than RDKit's, those with a bridged
ring system (two rings sharing more than two atoms) apart, each with the ring systems that hold
an atom of one of our clash pairs ("chain" where none does).

    /usr/bin/python3 bench/layout2d_rdkit.py time build/rel/bench/bench_layout2d
"""
import csv
import json
import math
import os
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from peer_rounds import interleaved, load, python_calls  # noqa: E402

from rdkit import Chem, RDLogger
from rdkit.Chem import rdDepictor

RDLogger.DisableLog("rdApp.*")
WEHI = "/usr/share/RDKit/Data/Pains/test_data/wehi_mols.csv"
NCI = "/usr/share/RDKit/Data/NCI/first_5K.smi"


def read(name="wehi"):
    """(SMILES, title, RDKit molecule or None) per line of the set."""
    if name == "wehi":
        with open(WEHI) as f:
            rows = [row[:2] for row in csv.reader(f) if row]
    else:
        with open(NCI) as f:
            rows = [line.split()[:2] for line in f if line.strip()]
    params = Chem.SmilesParserParams()
    params.removeHs = False
    return [(smiles, title, Chem.MolFromSmiles(smiles, params)) for smiles, title in rows]


def metrics(coords, bonds, pairs=None):
    """(clash pairs, pairs below 0.5, crossing bond pairs, bond lengths) of one drawing; pairs,
    when given, gets the atom pairs of the clashes."""
    lengths = [math.dist(coords[a], coords[b]) for a, b in bonds]
    scale = statistics.median(lengths) if lengths and statistics.median(lengths) > 0 else 1.0
    pts = [(x / scale, y / scale) for x, y in coords]
    bonded = {frozenset(b) for b in bonds}
    clash = close = 0
    # Unit cells: only pairs closer than 0.5 count.
    cells = {}
    for i, (x, y) in enumerate(pts):
        cells.setdefault((math.floor(x), math.floor(y)), []).append(i)
    for i, (x, y) in enumerate(pts):
        cx, cy = math.floor(x), math.floor(y)
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                for j in cells.get((cx + dx, cy + dy), ()):
                    if j <= i or frozenset((i, j)) in bonded:
                        continue
                    d = math.dist(pts[i], pts[j])
                    clash += d < 0.3
                    if d < 0.3 and pairs is not None:
                        pairs.append((i, j))
                    close += d < 0.5
    crossing = 0
    segs = [(pts[a], pts[b], a, b) for a, b in bonds]
    for k in range(len(segs)):
        p1, p2, a1, b1 = segs[k]
        for m in range(k + 1, len(segs)):
            q1, q2, a2, b2 = segs[m]
            if {a1, b1} & {a2, b2}:
                continue
            if crosses(p1, p2, q1, q2):
                crossing += 1
    return clash, close, crossing, [l / scale for l in lengths]


def crosses(p1, p2, q1, q2):
    def orient(a, b, c):
        v = (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
        return (v > 1e-9) - (v < -1e-9)
    return (orient(p1, p2, q1) * orient(p1, p2, q2) < 0) and (orient(q1, q2, p1) * orient(q1, q2, p2) < 0)


def rdkit_coords(mol):
    pos = mol.GetConformer().GetPositions()
    return [(float(p[0]), float(p[1])) for p in pos]


def bonds_of(mol):
    return [(b.GetBeginAtomIdx(), b.GetEndAtomIdx()) for b in mol.GetBonds()]


def bridged(mol):
    rings = [set(r) for r in mol.GetRingInfo().AtomRings()]
    return any(len(rings[i] & rings[j]) > 2 for i in range(len(rings)) for j in range(i + 1, len(rings)))


def ring_systems(mol, atoms):
    """SMILES of the ring systems holding any of the atoms, "chain" where none does."""
    rings = [set(r) for r in mol.GetRingInfo().AtomRings()]
    systems = []
    for ring in rings:
        joined = [s for s in systems if s & ring]
        for s in joined:
            systems.remove(s)
            ring |= s
        systems.append(ring)
    hit = sorted({Chem.MolFragmentToSmiles(mol, sorted(s), canonical=True) for s in systems if s & set(atoms)})
    return ".".join(hit) if hit else "chain"


# RDKit's side of the timing: the molecules parsed as read() parses them, untimed.
SETUP = f"""
import csv
from rdkit import Chem, RDLogger
from rdkit.Chem import rdDepictor
RDLogger.DisableLog("rdApp.*")
params = Chem.SmilesParserParams()
params.removeHs = False
with open({WEHI!r}) as f:
    mols = [Chem.MolFromSmiles(row[0], params) for row in csv.reader(f) if row]
mols = [m for m in mols if m is not None]
"""
CALL = "for m in mols: rdDepictor.Compute2DCoords(m)"
REPEATS = 10


def our_passes(program):
    """First and median milliseconds of bench_layout2d's Wehi pass, with its counters."""
    done = subprocess.run([program, "--benchmark_format=json", "--benchmark_filter=^BM_Layout2DWehi",
                           "--benchmark_min_time=5"], check=True, capture_output=True,
                          text=True)
    bench = json.loads(done.stdout)["benchmarks"][0]
    return {"first": bench["first_ms"], "median": bench["median_ms"], "counters": bench}


def rdkit_clashes():
    """Clash pairs and the molecules holding them in RDKit's drawings of the set."""
    clashes = clash_molecules = 0
    for _, _, mol in read():
        if mol is None:
            continue
        rdDepictor.Compute2DCoords(mol)
        clash = metrics(rdkit_coords(mol), bonds_of(mol))[0]
        clashes += clash
        clash_molecules += clash > 0
    return clashes, clash_molecules


def time_both(program, rounds):
    peer_n = sum(m is not None for _, _, m in read())
    print("WEHI: %d molecules read by RDKit; %d interleaved rounds, %d repeated passes each" %
          (peer_n, rounds, REPEATS))
    print(load())
    last = {}

    def ours_round():
        got = our_passes(program)
        last.update(got["counters"])
        return got

    got = interleaved({"ours": ours_round, "rdkit": lambda: python_calls(SETUP, CALL, REPEATS)}, rounds)
    (o_first, o_warm), (r_first, r_warm) = got["ours"], got["rdkit"]
    ours_n = last["molecules"]
    rate = lambda ms, n: 1e3 * n / ms
    print("first call:     ours %8.0f mol/s  RDKit %8.0f mol/s  ours/RDKit %.2f" %
          (rate(o_first, ours_n), rate(r_first, peer_n), rate(o_first, ours_n) / rate(r_first, peer_n)))
    print("repeated calls: ours %8.0f mol/s  RDKit %8.0f mol/s  ours/RDKit %.2f" %
          (rate(o_warm, ours_n), rate(r_warm, peer_n), rate(o_warm, ours_n) / rate(r_warm, peer_n)))
    clashes, clash_molecules = rdkit_clashes()
    print("clash pairs: ours %d in %d molecules, RDKit %d in %d molecules (ours %d molecules)" %
          (last["clashes"], last["clash_molecules"], clashes, clash_molecules, ours_n))
    print(load())


def ours(program, rows, args=(), laid_out=None):
    """Title -> coordinates from kxlayout2d run with args; laid_out, when given, gets title ->
    whether the layout succeeded."""
    text = "\n".join("%s %s" % (smiles, title) for smiles, title, _ in rows) + "\n"
    out = subprocess.run([program, *args], input=text, capture_output=True, text=True,
                         check=True).stdout.splitlines()
    result, k = {}, 0
    while k < len(out):
        words = out[k].split()
        k += 1
        if words[2] == "unread":
            continue
        n = int(words[4])
        result[words[1]] = [tuple(float(v) for v in out[k + i].split()) for i in range(n)]
        if laid_out is not None:
            laid_out[words[1]] = words[2] == "1"
        k += n
    return result


def compare(program, name):
    rows = [r for r in read(name) if r[2] is not None]
    laid = ours(program, rows)
    totals = {"kx": [0, 0, 0, 0, []], "rdkit": [0, 0, 0, 0, []]}
    worse, worse_bridged, skipped = [], [], 0
    plain = {"kx": 0, "rdkit": 0}  # clashes in molecules without a bridged ring system
    for smiles, title, mol in rows:
        if title not in laid or len(laid[title]) != mol.GetNumAtoms():
            skipped += 1
            continue
        rdDepictor.Compute2DCoords(mol)
        bonds = bonds_of(mol)
        got, ours_pairs = {}, []
        for side, coords in (("kx", laid[title]), ("rdkit", rdkit_coords(mol))):
            clash, close, crossing, lengths = metrics(coords, bonds, ours_pairs if side == "kx" else None)
            t = totals[side]
            t[0] += clash
            t[1] += clash > 0
            t[2] += close
            t[3] += crossing
            t[4] += lengths
            got[side] = clash
        is_bridged = bridged(mol)
        if not is_bridged:
            plain["kx"] += got["kx"]
            plain["rdkit"] += got["rdkit"]
        if got["kx"] > got["rdkit"]:
            system = ring_systems(mol, [a for pair in ours_pairs for a in pair])
            (worse_bridged if is_bridged else worse).append((title, got["kx"], got["rdkit"], system, smiles))
    print("molecules %d (skipped %d: atoms differ or unread)" % (len(rows) - skipped, skipped))
    print("%-6s %8s %10s %8s %9s %7s" % ("", "clashes", "molecules", "<0.5", "crossing", "spread"))
    for side in ("kx", "rdkit"):
        t = totals[side]
        print("%-6s %8d %10d %8d %9d %7.4f" % (side, t[0], t[1], t[2], t[3], statistics.pstdev(t[4])))
    print("clashes without bridged ring systems: kx %d rdkit %d" % (plain["kx"], plain["rdkit"]))
    print("ours more clashes, no bridged ring system: %d" % len(worse))
    for row in worse:
        print("  %s kx %d rdkit %d system %s  %s" % row)
    print("ours more clashes, bridged ring system: %d" % len(worse_bridged))
    for row in worse_bridged:
        print("  %s kx %d rdkit %d system %s  %s" % row)


if __name__ == "__main__":
    if sys.argv[1:2] == ["time"] and len(sys.argv) <= 4:
        time_both(sys.argv[2] if len(sys.argv) > 2 else "build/rel/bench/bench_layout2d",
                  int(sys.argv[3]) if len(sys.argv) > 3 else 5)
    elif sys.argv[1:2] == ["compare"] and len(sys.argv) in (3, 4) and sys.argv[3:4] in ([], ["wehi"], ["nci"]):
        compare(sys.argv[2], sys.argv[3] if len(sys.argv) == 4 else "wehi")
    else:
        sys.exit("usage: layout2d_rdkit.py time [bench_layout2d] [rounds] | compare <kxlayout2d> [wehi | nci]")
