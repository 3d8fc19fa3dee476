#!/usr/bin/python3
"""Writes src/chem/layout/ring_template_table.cpp, the built-in ring-system templates.

Keys and canonical orders come from our own kxringkey; coordinates from the best of our own
layout and RDKit's two depictions or, for cages and crowded bridges, of views of an RDKit 3D
embedding; see tools/ring_templates.md.

    /usr/bin/python3 tools/gen_ring_templates.py [--bin build/py/examples] [--without-wehi] > out.cpp
"""

import argparse
import csv
import math
import os
import random
import statistics
import subprocess
import sys

import numpy
from rdkit import Chem, RDLogger
from rdkit.Chem import AllChem, rdDepictor

RDLogger.DisableLog("rdApp.*")

RDKIT = "/usr/share/RDKit"
WEHI = RDKIT + "/Data/Pains/test_data/wehi_mols.csv"
SMILES_SOURCES = [
    RDKIT + "/Data/NCI/first_5K.smi",
    RDKIT + "/Contrib/FreeWilson/data/CHEMBL2321810.smi",
    RDKIT + "/Contrib/fraggle/data/ChEMBL_11265_actives.smi",
]
SD_SOURCES = [
    RDKIT + "/Data/NCI/first_200.props.sdf",
    RDKIT + "/Contrib/PBF/testData/egfr.sdf",
    RDKIT + "/Contrib/Fastcluster/testdata/cdk2.sdf",
    RDKIT + "/Projects/DbCLI/testData/bzr.sdf",
    RDKIT + "/Projects/DbCLI/testData/pubchem.200.sdf",
]
# PubChem examples of the NIBR hit-triaging filters (many natural products, macrocycles, cages),
# a ChEMBL sample and ChEMBL molecules of the PAINS tests, ZINC molecules of the SA score.
CSV_SOURCES = [
    (RDKIT + "/Contrib/NIBRSubstructureFilters/SubstructureFilter_HitTriaging_wPubChemExamples.csv",
     ["EX1", "EX2", "EX3", "EX4", "EX5"]),
    (RDKIT + "/Contrib/NIBRSubstructureFilters/examples/chembl24_structs_randomtestSample_100.csv", ["smiles"]),
]
COLUMN_SOURCES = [
    (RDKIT + "/Data/Pains/test_data/test_set3.txt", 2),
    (RDKIT + "/Contrib/SA_Score/data/zim.100.txt", 0),
]
# chemical-structures-data: one molecule per CML file, read with Open Babel (RDKit reads no CML).
CML_DIR = "/usr/share/chemical-structures"

# RDKit drawings of the first source molecules holding a ring system, and of its skeleton with
# the atoms renumbered by this many seeds, join the candidates.
SOURCE_DRAWINGS = 3
PERMUTATIONS = 6

# Larger ring systems are too rare in the sources to be worth their bytes.
LARGEST_SKELETON = 64
# Rings of this many atoms or more are macrocycles.
MACROCYCLE = 12

# Rows kept exactly as the toolkit has always shipped them: key, pairs in canonical order,
# weight bytes (None for none).
PINNED = {
    "C/1/C=C\\C/C=C\\C/C=C1": (
        [(-1.3598, -0.8158), (0.0544, 1.5229), (1.3054, -0.8702), (-1.5229, 0.2176), (-0.9246, 1.1422),
         (-0.6527, -1.5229), (1.0334, 1.0878), (0.4352, -1.5229), (1.5229, 0.1088)], None),
    "C1CC1": ([(-0.5, -0.4341), (0.5, -0.4341), (0.0, 0.4341)], [0, 2, 2]),
    "C1CCC1": ([(-0.5, -0.5), (-0.5, 0.5), (0.5, -0.5), (0.5, 0.5)], [0, 0, 0, 2]),
    "C1CCCCC1": ([(0.0, -1.0051), (-0.8674, -0.5075), (0.8674, -0.5075), (-0.8674, 0.4976), (0.8674, 0.4976),
                  (0.0, 1.0051)], [0, 2, 2, 4, 6, 0]),
    "N1NNON1": ([(-0.5033, -0.7713), (0.4981, -0.7713), (-0.8098, 0.1806), (0.8098, 0.1806), (-0.0026, 0.7713)],
                None),
}
# The two skeletons the layout gives extra substituent directions.
STEROIDS = ["C1CCC2C(C1)CCC3C2CCC4C3CCC4", "C1CC2CC3CCCC45C3CCCC4CC(C52)C1"]


def families():
    """Carbon rings, crown-like rings and bicyclo[a.b.c] skeletons, as SMILES."""
    out = ["C1" + "C" * (n - 2) + "C1" for n in range(3, 31)]
    for n in range(9, 31, 3):
        out.append("C1CO" + "CCO" * (n // 3 - 2) + "CCO1")
    for a in range(1, 7):
        for b in range(1, a + 1):
            for c in range(1, b + 1):
                out.append("C12" + "C" * a + "C(" + "C" * b + "1)" + "C" * c + "2")
    return out


# Polyhedral carbon cages that no source holds, for the drawing chemists know them by (a view
# through one face): dodecahedrane and buckminsterfullerene.
CAGES = [
    "C12C3C4C5C1C1C6C2C2C3C3C4C4C5C1C1C6C2C3C41",
    "c12c3c4c5c1c6c7c8c2c9c1c3c2c3c4c4c%10c5c5c6c6c7c7c%11c8c9c8c9c1c2c1c2c3c4c3c4c%10c5c5c6c6c7c7c%11"
    "c8c8c9c1c1c2c3c2c4c5c4c6c7c8c1c24",
]


def corpus(without_wehi):
    out = []
    if not without_wehi:
        with open(WEHI, newline="") as f:
            out += [row[0] for row in csv.reader(f) if row]
    for path in SMILES_SOURCES:
        with open(path) as f:
            out += [line.split()[0] for line in f if line.strip()]
    for path in SD_SOURCES:
        for mol in Chem.SDMolSupplier(path):
            if mol is not None:
                out.append(Chem.MolToSmiles(mol))
    for path, columns in CSV_SOURCES:
        with open(path, newline="") as f:
            rows = list(csv.reader(f))
        at = [rows[0].index(c) for c in columns]
        out += [row[k] for row in rows[1:] for k in at if k < len(row) and row[k]]
    for path, column in COLUMN_SOURCES:
        with open(path) as f:
            for line in f:
                words = line.split()
                if line.startswith("#") or len(words) <= column or Chem.MolFromSmiles(words[column]) is None:
                    continue
                out.append(words[column])
    return out + cml_smiles()


def cml_smiles():
    """SMILES of every molecule of chemical-structures-data, files in sorted path order."""
    from openbabel import openbabel, pybel
    openbabel.obErrorLog.SetOutputLevel(0)
    paths = sorted(os.path.join(root, name) for root, _, names in os.walk(CML_DIR)
                   for name in names if name.endswith(".cml"))
    out = []
    for path in paths:
        for mol in pybel.readfile("cml", path):
            words = mol.write("smi").split()
            if words:
                out.append(words[0])
    return out


def largest_ring(key):
    mol = Chem.MolFromSmiles(key)
    return max((len(r) for r in mol.GetRingInfo().AtomRings()), default=0) if mol is not None else 0


def ring_keys(binary, smiles):
    """kxringkey's report: per line a list of systems, each a list of (stage, key, order)."""
    text = "".join(s + "\n" for s in smiles)
    run = subprocess.run([binary], input=text, capture_output=True, text=True, check=True)
    mols, systems = [], None
    for line in run.stdout.splitlines():
        words = line.split()
        if words[0] == "mol":
            systems = []
        elif words[0] == "system":
            systems.append([])
        elif words[0] == "stage":
            systems[-1].append((words[1], words[2], [int(w) for w in words[3:]]))
        elif words[0] == "end":
            mols.append(systems)
    if len(mols) != len(smiles):
        sys.exit("kxringkey gave %d reports for %d lines" % (len(mols), len(smiles)))
    return mols


def bonds_of(mol):
    return [(b.GetBeginAtomIdx(), b.GetEndAtomIdx()) for b in mol.GetBonds()]


def crosses(p, q, r, s):
    def side(a, b, c):
        return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
    return side(p, q, r) * side(p, q, s) < 0 and side(r, s, p) * side(r, s, q) < 0


def scaled(points, bonds):
    """Points scaled to median bond 1.0 and their box centred on the origin, or None."""
    lengths = [math.dist(points[i], points[j]) for i, j in bonds]
    median = statistics.median(lengths)
    if median < 1e-6:
        return None
    # A drawing already scaled and centred to four places (a stored template that our layout gave
    # back) stays as it is, so that regenerating from a build of the table keeps its entries.
    if abs(median - 1.0) < 5e-4:
        median = 1.0
    xs = [p[0] / median for p in points]
    ys = [p[1] / median for p in points]
    cx, cy = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
    if abs(cx) < 5e-4 and abs(cy) < 5e-4:
        cx = cy = 0.0
    return [(x - cx, y - cy) for x, y in zip(xs, ys)]


def quality(points, bonds):
    """(non-bonded pairs under 0.5, crossing bonds, bond-length spread): smaller is better."""
    bonded = set(bonds) | {(j, i) for i, j in bonds}
    n = len(points)
    close = sum(1 for i in range(n) for j in range(i + 1, n)
                if (i, j) not in bonded and math.dist(points[i], points[j]) < 0.5)
    crossing = sum(1 for x in range(len(bonds)) for y in range(x + 1, len(bonds))
                   if not set(bonds[x]) & set(bonds[y])
                   and crosses(points[bonds[x][0]], points[bonds[x][1]], points[bonds[y][0]], points[bonds[y][1]]))
    lengths = [math.dist(points[i], points[j]) for i, j in bonds]
    return (close, crossing, round(max(lengths) - min(lengths), 6))


def clean(points, bonds):
    """Whether a drawing keeps every bond within 0.5 to 2.0 and non-bonded atoms 0.4 apart."""
    if any(not 0.5 <= math.dist(points[i], points[j]) <= 2.0 for i, j in bonds):
        return False
    bonded = set(bonds) | {(j, i) for i, j in bonds}
    n = len(points)
    return all((i, j) in bonded or math.dist(points[i], points[j]) >= 0.4 for i in range(n) for j in range(i + 1, n))


def rdkit_points(mol, coordgen):
    # CoordGen takes minutes over rings of 37 atoms and more.
    if coordgen and mol.GetNumAtoms() > COORDGEN_ATOMS:
        return None
    rdDepictor.SetPreferCoordGen(coordgen)
    copy = Chem.Mol(mol)
    rdDepictor.Compute2DCoords(copy)
    conf = copy.GetConformer()
    return [(conf.GetAtomPosition(i).x, conf.GetAtomPosition(i).y) for i in range(copy.GetNumAtoms())]


def our_points(binary, keys, macrocycles, options=()):
    """Our own layout of each key (None where it failed), atoms in key order."""
    text = "".join(k + "\n" for k in keys)
    command = [binary] + (["--macrocycles"] if macrocycles else []) + list(options)
    lines = subprocess.run(command, input=text, capture_output=True, text=True, check=True).stdout.splitlines()
    out, at = [], 0
    while at < len(lines):
        words = lines[at].split()
        at += 1
        if words[2] == "unread":
            out.append(None)
            continue
        atoms = int(words[4])
        points = [tuple(float(v) for v in line.split()) for line in lines[at:at + atoms]]
        at += atoms
        out.append(points if words[2] == "1" else None)
    if len(out) != len(keys):
        sys.exit("kxlayout2d gave %d drawings for %d keys" % (len(out), len(keys)))
    return out


def best_coordinates(key, order, ours):
    """The key's pairs in canonical order from the best candidate depiction, or None."""
    mol = Chem.MolFromSmiles(key)
    if mol is None or mol.GetNumAtoms() != len(order):
        return None
    bonds = bonds_of(mol)
    candidates = [p for p in ours if p and len(p) == mol.GetNumAtoms()]
    candidates.append(rdkit_points(mol, False))
    # CoordGen draws a metal centre differently from run to run.
    if "[Fe]" not in key:
        candidates.append(rdkit_points(mol, True))
    best = best_drawing([c for c in candidates if c], bonds)
    # A flat drawing that leaves an atom no room for a substituent (the one-atom bridge of
    # bicyclo[3.3.1]nonane drawn inside a hexagon) gives way to a view of a 3D embedding that does.
    if best is None or blocked(best, bonds):
        view = best_drawing(projections(mol), bonds, True)
        if view is not None and (best is None or (quality(view, bonds)[0], blocked(view, bonds))
                                 < (quality(best, bonds)[0], blocked(best, bonds))):
            best = view
    if best is None:
        return None
    return [best[i] for i in order]


def blocked(points, bonds):
    """Atoms with fewer than four ring bonds whose substituent, one bond out along the bisector
    of the widest gap between their ring neighbours, would lie within 0.5 of a skeleton atom."""
    around = [[] for _ in points]
    for i, j in bonds:
        around[i].append(j)
        around[j].append(i)
    count = 0
    for k, p in enumerate(points):
        if len(around[k]) >= 4:
            continue
        (dx, dy), _ = gap_direction(points, k, around[k])
        tip = (p[0] + dx, p[1] + dy)
        count += any(m != k and math.dist(tip, q) < 0.5 for m, q in enumerate(points))
    return count


def best_scored(candidates, bonds, score, test=None):
    """(score, points) of the candidate that passes test (clean by default) with the lowest
    score, scaled and rounded; None when none passes. Candidates may be None or hold None."""
    test = test or clean
    best = None
    for points in candidates:
        if not points or any(p is None for p in points):
            continue
        points = scaled(points, bonds)
        if points is None:
            continue
        points = [(round(x, 4), round(y, 4)) for x, y in points]
        if not test(points, bonds):
            continue
        value = score(points)
        if best is None or value < best[0]:
            best = (value, points)
    return best


def best_drawing(candidates, bonds, roomy=False):
    """The clean candidate with the best quality, scaled and rounded, or None; with roomy, the
    fewest blocked substituent positions come before the quality's crossing bonds."""
    def score(points):
        q = quality(points, bonds)
        return (q[0], blocked(points, bonds)) + q[1:] if roomy else q

    best = best_scored(candidates, bonds, score)
    return best[1] if best else None


# Cages and crowded metal centres often have no clean flat drawing; a view of a 3D embedding
# from one of these many directions (points spread evenly over a half sphere) usually does.
PROJECTIONS = 300
VIEWED_ATOMS = 40
COORDGEN_ATOMS = 40


PROJECTED = {}


def projections(mol):
    """Views of one seeded 3D embedding of the skeleton, atoms in its order; none when it does
    not embed, or for more than VIEWED_ATOMS atoms (large rings embed slowly and are drawn flat)."""
    key = Chem.MolToSmiles(mol)
    if key not in PROJECTED:
        PROJECTED[key] = embedded_views(mol) if mol.GetNumAtoms() <= VIEWED_ATOMS else []
    return PROJECTED[key]


def embedded_views(mol):
    with_h = Chem.AddHs(mol)
    if AllChem.EmbedMolecule(with_h, randomSeed=69) != 0:
        return []
    positions = with_h.GetConformer().GetPositions()[:mol.GetNumAtoms()]
    out = []
    golden = math.pi * (3 - math.sqrt(5))
    for k in range(PROJECTIONS):
        z = 1 - (k + 0.5) / PROJECTIONS
        r = math.sqrt(1 - z * z)
        view = (r * math.cos(golden * k), r * math.sin(golden * k), z)
        # Any two axes perpendicular to the view direction.
        helper = (1.0, 0.0, 0.0) if abs(view[0]) < 0.9 else (0.0, 1.0, 0.0)
        u = cross(view, helper)
        norm = math.sqrt(sum(c * c for c in u))
        u = tuple(c / norm for c in u)
        v = cross(view, u)
        out.append([(sum(p[i] * u[i] for i in range(3)), sum(p[i] * v[i] for i in range(3))) for p in positions])
    return out


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def gap_direction(points, atom, neighbours):
    """Unit bisector of the widest angular gap between the neighbours, and its width."""
    px, py = points[atom]
    angles = sorted(math.atan2(points[n][1] - py, points[n][0] - px) for n in neighbours)
    best, bisector = -1.0, 0.0
    for i, a in enumerate(angles):
        b = angles[(i + 1) % len(angles)] + (2 * math.pi if i + 1 == len(angles) else 0.0)
        if len(angles) == 1:
            b = a + 2 * math.pi
        if b - a > best:
            best, bisector = b - a, (a + b) / 2
    return (math.cos(bisector), math.sin(bisector)), best


def near_bonds(points, bonds):
    """Atoms within 0.3 of a bond they are not on."""
    count = 0
    for i, j in bonds:
        (ax, ay), (bx, by) = points[i], points[j]
        dx, dy = bx - ax, by - ay
        length2 = dx * dx + dy * dy
        if length2 < 1e-12:
            continue
        for k, (px, py) in enumerate(points):
            if k in (i, j):
                continue
            t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
            count += math.hypot(ax + t * dx - px, ay + t * dy - py) < 0.3
    return count


def stereo_misses(mol, points):
    """Cis/trans bonds in rings of 12 or more atoms that the drawing does not show: a ring
    neighbour outside 100 to 150 degrees from the bond, or the two on the wrong sides."""
    misses = 0
    for bond in large_ring_stereo(mol):
        a, b = bond.GetBeginAtomIdx(), bond.GetEndAtomIdx()
        p, q = bond.GetStereoAtoms()
        ok = True
        for end, other in ((a, b), (b, a)):
            for nb in mol.GetAtomWithIdx(end).GetNeighbors():
                if nb.GetIdx() == other:
                    continue
                u = (points[other][0] - points[end][0], points[other][1] - points[end][1])
                v = (points[nb.GetIdx()][0] - points[end][0], points[nb.GetIdx()][1] - points[end][1])
                norms = math.hypot(*u) * math.hypot(*v)
                angle = math.degrees(math.acos(max(-1.0, min(1.0, (u[0] * v[0] + u[1] * v[1]) / norms)))) \
                    if norms > 0 else 0.0
                ok = ok and 100 <= angle <= 150

        def side(c):
            return (points[b][0] - points[a][0]) * (points[c][1] - points[a][1]) - \
                (points[b][1] - points[a][1]) * (points[c][0] - points[a][0])
        same = side(p) * side(q) > 0
        ok = ok and (same == (bond.GetStereo() in (Chem.BondStereo.STEREOZ, Chem.BondStereo.STEREOCIS)))
        misses += not ok
    return misses


def large_ring_stereo(mol):
    ring_bonds = mol.GetRingInfo().BondRings()
    out = []
    for bond in mol.GetBonds():
        if bond.GetStereo() == Chem.BondStereo.STEREONONE or not bond.IsInRing():
            continue
        if min(len(r) for r in ring_bonds if bond.GetIdx() in r) >= 12:
            out.append(bond)
    return out


def primary_quality(mol, points, bonds):
    """What a better drawing must improve: stereo shown, close pairs, crossing bonds, squashed
    rings, atoms on bonds, crowded substituent positions."""
    close, crossing, _ = quality(points, bonds)
    return (stereo_misses(mol, points), close, crossing, squashed(mol, points), near_bonds(points, bonds),
            crowded(points, bonds))


def squashed(mol, points):
    """Rings of up to eight atoms drawn with less than 60 percent of the area of the regular
    polygon with their mean side (a benzene seen edge-on). A ring sharing three or more atoms
    with another is crossed by a bridge and has no flat drawing of that area (the rings of
    norbornane), so it is not counted."""
    count = 0
    rings = mol.GetRingInfo().AtomRings()
    for ring in rings:
        k = len(ring)
        if k > 8 or any(other is not ring and len(set(ring) & set(other)) >= 3 for other in rings):
            continue
        loop = [points[a] for a in ring]
        area = abs(sum(loop[i][0] * loop[(i + 1) % k][1] - loop[(i + 1) % k][0] * loop[i][1] for i in range(k))) / 2
        side = sum(math.dist(loop[i], loop[(i + 1) % k]) for i in range(k)) / k
        regular = k * side * side / (4 * math.tan(math.pi / k))
        count += area < 0.6 * regular
    return count


def crowded(points, bonds):
    """Atoms whose substituent, one bond out from the atom, would lie within 0.5 of a skeleton
    atom or of another such substituent. An atom with one or two ring bonds puts it along the
    bisector of the widest gap between its ring neighbours; one with three puts it straight
    away from them, and has no such place when they pull evenly (a fusion atom between two
    regular rings), since its widest gap is then a tie that may fall inside a ring."""
    around = [[] for _ in points]
    for i, j in bonds:
        around[i].append(j)
        around[j].append(i)
    tips = {}
    for k, p in enumerate(points):
        if len(around[k]) < 3:
            (dx, dy), _ = gap_direction(points, k, around[k])
        elif len(around[k]) == 3:
            dx = dy = 0.0
            for n in around[k]:
                length = math.dist(points[n], p)
                if length > 0:
                    dx -= (points[n][0] - p[0]) / length
                    dy -= (points[n][1] - p[1]) / length
            pull = math.hypot(dx, dy)
            if pull < 0.2:
                continue
            dx, dy = dx / pull, dy / pull
        else:
            continue
        tips[k] = (p[0] + dx, p[1] + dy)
    count = 0
    for k, tip in tips.items():
        count += any(m != k and math.dist(tip, q) < 0.5 for m, q in enumerate(points)) or \
            any(m != k and math.dist(tip, q) < 0.5 for m, q in tips.items())
    return count


def permuted_points(mol, seed, coordgen):
    """RDKit's depiction of the molecule with its atoms renumbered (which changes where RDKit
    starts and how it closes rings), in the molecule's own atom order."""
    order = list(range(mol.GetNumAtoms()))
    random.Random(seed).shuffle(order)
    renumbered = Chem.RenumberAtoms(mol, order)
    drawn = rdkit_points(renumbered, coordgen)
    out = [None] * len(order)
    for new, old in enumerate(order):
        out[old] = drawn[new]
    return out


def source_points(smiles, system_order, key_order):
    """RDKit's drawing of a source molecule, its ring system's atoms put in the key's atom order."""
    mol = Chem.MolFromSmiles(smiles)
    if mol is None or max(system_order) >= mol.GetNumAtoms():
        return None
    drawn = rdkit_points(mol, False)
    out = [None] * len(key_order)
    for k, atom in enumerate(key_order):
        out[atom] = drawn[system_order[k]]
    return out


def cage_points(mol):
    """Views of a cage through each of its faces: its graph drawn with that face outside, every
    other atom at the mean of its neighbours (Tutte's drawing, which a polyhedron draws without
    crossings), and perspective views from just outside the face of a 3D form of the cage
    (RDKit's embedding, or a 3D drawing of its graph distances where that fails)."""
    n = mol.GetNumAtoms()
    rings = [list(r) for r in mol.GetRingInfo().AtomRings()]
    if n < 8 or not rings or any(a.GetDegree() < 2 for a in mol.GetAtoms()):
        return []
    neighbours = [[x.GetIdx() for x in a.GetNeighbors()] for a in mol.GetAtoms()]
    out = []
    for ring in rings:
        fixed = {a: (math.cos(2 * math.pi * k / len(ring)), math.sin(2 * math.pi * k / len(ring)))
                 for k, a in enumerate(ring)}
        free = [a for a in range(n) if a not in fixed]
        at = {a: k for k, a in enumerate(free)}
        matrix = numpy.zeros((len(free), len(free)))
        rhs = numpy.zeros((len(free), 2))
        for a in free:
            matrix[at[a], at[a]] = len(neighbours[a])
            for b in neighbours[a]:
                if b in fixed:
                    rhs[at[a]] += fixed[b]
                else:
                    matrix[at[a], at[b]] -= 1
        try:
            solved = numpy.linalg.solve(matrix, rhs)
        except numpy.linalg.LinAlgError:
            continue
        points = [None] * n
        for a, p in fixed.items():
            points[a] = p
        for a in free:
            points[a] = (float(solved[at[a], 0]), float(solved[at[a], 1]))
        out.append(points)
    positions = cage_3d(mol, neighbours)
    centre = positions.mean(axis=0)
    for ring in rings:
        face = positions[ring].mean(axis=0)
        normal = face - centre
        if numpy.linalg.norm(normal) < 1e-9:
            continue
        normal /= numpy.linalg.norm(normal)
        radius = max(numpy.linalg.norm(positions[a] - face) for a in ring)
        helper = numpy.array([1.0, 0.0, 0.0]) if abs(normal[0]) < 0.9 else numpy.array([0.0, 1.0, 0.0])
        u = numpy.cross(normal, helper)
        u /= numpy.linalg.norm(u)
        v = numpy.cross(normal, u)
        for height in EYE_HEIGHTS:
            eye = face + normal * radius * height
            points = []
            for p in positions:
                d = p - eye
                depth = -float(d @ normal)
                if depth <= 1e-6:
                    break
                points.append((float(d @ u) / depth, float(d @ v) / depth))
            if len(points) == n:
                out.append(points)
    return out


# Heights of the eye above a face, in face radii, for the perspective views of cages.
EYE_HEIGHTS = (0.3, 0.5)


def cage_3d(mol, neighbours):
    """RDKit's seeded embedding, or else every pair of atoms pulled towards its graph distance
    in 3D (stress majorisation from the Laplacian's eigenvectors), which rounds a fullerene."""
    with_h = Chem.AddHs(mol)
    if mol.GetNumAtoms() <= VIEWED_ATOMS and AllChem.EmbedMolecule(with_h, randomSeed=69) == 0:
        return with_h.GetConformer().GetPositions()[:mol.GetNumAtoms()]
    n = mol.GetNumAtoms()
    laplacian = numpy.zeros((n, n))
    for a in range(n):
        laplacian[a, a] = len(neighbours[a])
        for b in neighbours[a]:
            laplacian[a, b] = -1
    positions = numpy.linalg.eigh(laplacian)[1][:, 1:4].copy()
    hops = numpy.zeros((n, n))
    for a in range(n):
        seen, frontier, depth = {a}, [a], 0
        while frontier:
            depth += 1
            frontier = [c for b in frontier for c in neighbours[b] if c not in seen and not seen.add(c)]
            for c in frontier:
                hops[a, c] = depth
    weights = numpy.where(hops > 0, 1.0 / numpy.maximum(hops, 1) ** 2, 0.0)
    spread = numpy.linalg.norm(positions[:, None] - positions[None], axis=2).max()
    positions *= hops.max() / max(spread, 1e-9)
    for _ in range(300):
        for i in range(n):
            diff = positions[i] - positions
            dist = numpy.linalg.norm(diff, axis=1)
            dist[i] = 1.0
            w = weights[i]
            positions[i] = (w[:, None] * (positions + (hops[i] / dist)[:, None] * diff)).sum(axis=0) / w.sum()
    return positions


def roomy_clean(points, bonds):
    """The looser test for views of cages, which shrink the faces far from the one they look
    through: bonds within 0.2 to 16 and non-bonded atoms 0.3 apart."""
    if any(not 0.2 <= math.dist(points[i], points[j]) <= 16.0 for i, j in bonds):
        return False
    bonded = set(bonds) | {(j, i) for i, j in bonds}
    n = len(points)
    return all((i, j) in bonded or math.dist(points[i], points[j]) >= 0.3 for i in range(n) for j in range(i + 1, n))


def better_coordinates(key, order, candidates, cage=False):
    """The key's pairs in canonical order from the candidate (points in key atom order) with
    the best primary quality, then bond-length spread; views of a 3D embedding and of cages
    join where no flat candidate is free of crossings and blocked atoms. None when no candidate
    is clean."""
    mol = Chem.MolFromSmiles(key)
    if mol is None or mol.GetNumAtoms() != len(order):
        return None
    bonds = bonds_of(mol)

    def pick(points_list, test):
        return best_scored([p for p in points_list if p and len(p) == mol.GetNumAtoms()], bonds,
                           lambda points: primary_quality(mol, points, bonds) + quality(points, bonds)[2:], test)

    best = pick(candidates, clean)
    if best is None or any(best[0][2:5]):
        views = pick(projections(mol), clean)
        if views is not None and (best is None or views[0] < best[0]):
            best = views
    if cage and (best is None or best[0][2] > 0):
        views = pick(cage_points(mol), roomy_clean)
        if views is not None and (best is None or views[0] < best[0]):
            best = views
    if best is None:
        return None
    return [best[1][i] for i in order], best[0][:6]


# How many leading measures of the primary quality decide a change from the first drawing.
DECIDING = 4


def choose(key, order, ours, graph, occurrences, cage):
    """The key's pairs in canonical order: the best of the first candidates (our layout, RDKit's
    two depictions) as the table has always been made, given way only to a drawing of strictly
    better deciding quality from the wider candidates (our drawing
    of the graph, RDKit's drawings of the source molecules and of the skeleton renumbered, views
    of cages)."""
    old = best_coordinates(key, order, ours)
    mol = Chem.MolFromSmiles(key)
    if mol is None:
        return old
    candidates = [p for p in ours if p] + [graph] + [rdkit_points(mol, False)]
    if "[Fe]" not in key:
        candidates.append(rdkit_points(mol, True))
    candidates += [source_points(smiles, atoms, order) for smiles, atoms in occurrences]
    for seed in range(PERMUTATIONS):
        candidates.append(permuted_points(mol, seed, False))
    new = better_coordinates(key, order, candidates, cage)
    if new is None:
        return old
    if old is None:
        return new[0]
    # Atoms near bonds and crowded substituent places only rank the wider candidates: the first
    # drawing gives way for a cis/trans bond shown, or fewer close pairs, crossings or squashed
    # rings, and keeps what chemists know (adamantane's drawing has an atom near a bond).
    return new[0] if new[1][:DECIDING] < primary_of(key, order, old)[:DECIDING] else old


def primary_of(key, order, pairs):
    """The primary quality of pairs given in canonical order."""
    mol = Chem.MolFromSmiles(key)
    points = [None] * len(order)
    for k, atom in enumerate(order):
        points[atom] = pairs[k]
    return primary_quality(mol, points, bonds_of(mol))


def weight_bytes(pairs, neighbours):
    """Weight bytes, one per canonical atom, for a skeleton with more than one self-match.

    A ring atom points a substituent along the bisector of its widest gap between ring
    neighbours. Its weight grows as that direction nears the upper right (30 degrees): 6 for
    the atoms nearest to it, 4 within 60 degrees, 2 within 90, 0 beyond; an atom with four
    ring bonds weighs 0, one whose widest gap faces the centre -2. Bit 0 marks an atom whose
    widest gap does not face away from the centre.
    """
    n = len(pairs)
    cx = sum(p[0] for p in pairs) / n
    cy = sum(p[1] for p in pairs) / n
    raw, marks, prefs = [], [], []
    for k in range(n):
        direction, _ = gap_direction(pairs, k, neighbours[k])
        outward = (pairs[k][0] - cx, pairs[k][1] - cy)
        faces_out = direction[0] * outward[0] + direction[1] * outward[1] > 1e-9
        marks.append(0 if faces_out else 1)
        if len(neighbours[k]) >= 4:
            prefs.append(None)
        elif not faces_out:
            prefs.append(-2)
        else:
            prefs.append(math.degrees(math.acos(max(-1.0, min(1.0, direction[0] * math.cos(math.pi / 6)
                                                              + direction[1] * math.sin(math.pi / 6))))))
    nearest = min((p for p in prefs if p is not None and p != -2), default=None)
    for p in prefs:
        if p is None:
            raw.append(0)
        elif p == -2:
            raw.append(-2)
        elif nearest is not None and p <= nearest + 1e-3:
            raw.append(6)
        elif p <= 60:
            raw.append(4)
        elif p <= 90:
            raw.append(2)
        else:
            raw.append(0)
    return [((w & 0xFF) | m) & 0xFF for w, m in zip(raw, marks)]


def canonical_neighbours(key, order):
    """Per canonical atom the canonical atoms bonded to it."""
    mol = Chem.MolFromSmiles(key)
    position = {atom: k for k, atom in enumerate(order)}
    out = [[] for _ in order]
    for i, j in bonds_of(mol):
        out[position[i]].append(position[j])
        out[position[j]].append(position[i])
    return out


def self_matches(key):
    mol = Chem.MolFromSmiles(key)
    if mol is None:
        return 0
    return len(mol.GetSubstructMatches(mol, uniquify=False, useChirality=False, maxMatches=2))


def float_text(v):
    v = round(v, 4)
    if v == 0:
        v = 0.0
    return repr(v) + "f"


def c_string(key):
    return '"' + key.replace("\\", "\\\\") + '"'


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", default="build/py/examples")
    parser.add_argument("--without-wehi", action="store_true")
    args = parser.parse_args()
    ringkey = os.path.join(args.bin, "kxringkey")
    layout = os.path.join(args.bin, "kxlayout2d")

    named = families() + STEROIDS + CAGES
    sources = named + corpus(args.without_wehi)
    primary = {}  # key -> stage it is written at ("carbon" or "stereo")
    derived = {}  # element-class key -> (primary key, its order, the primary's order)
    occurrences = {}  # primary key -> up to SOURCE_DRAWINGS (source SMILES, its atoms in canonical order)
    for index, (smiles, systems) in enumerate(zip(sources, ring_keys(ringkey, sources))):
        for stages in systems:
            if not stages or len(stages[0][2]) > LARGEST_SKELETON:
                continue
            base = stages[-1] if stages[0][0] != "stereo" else stages[0]
            # A macrocycle found only in the corpus is drawn at run time, where its
            # substituents and the sides of its cis/trans bonds are known.
            if index >= len(named) and base[1] not in primary and largest_ring(base[1]) >= MACROCYCLE:
                continue
            primary.setdefault(base[1], base[0])
            seen = occurrences.setdefault(base[1], [])
            if len(seen) < SOURCE_DRAWINGS:
                seen.append((smiles, base[2]))
            if stages[0][0] == "stereo":
                primary.setdefault(stages[1][1], "carbon")
                continue
            for name, key, order in stages[:-1]:
                if key != base[1] and key not in derived:
                    derived[key] = (base[1], order, base[2])

    # Each primary key read back by our own code gives the canonical order of its atoms.
    keys = sorted(primary)
    reports = ring_keys(ringkey, keys)
    plain = our_points(layout, keys, False)
    macro = our_points(layout, keys, True)
    graph = our_points(layout, keys, False, ["--graph"])
    cages = set(k for s in ring_keys(ringkey, CAGES) for st in s for k in [st[-1][1]])
    coords, weights, neighbours = {}, {}, {}
    for key, systems, drawn, drawn_macro, drawn_graph in zip(keys, reports, plain, macro, graph):
        if len(systems) != 1:
            continue
        stage = next((s for s in systems[0] if s[0] == primary[key]), None)
        if stage is None or stage[1] != key:
            continue
        if key in PINNED:
            coords[key], weights[key] = PINNED[key]
            neighbours[key] = canonical_neighbours(key, stage[2])
            continue
        pairs = choose(key, stage[2], [drawn, drawn_macro], drawn_graph, occurrences.get(key, []),
                       key in cages)
        if pairs is None:
            continue
        coords[key] = pairs
        neighbours[key] = canonical_neighbours(key, stage[2])
        weights[key] = weight_bytes(pairs, neighbours[key]) if self_matches(key) > 1 else None

    # Element-class keys take the positions of their all-carbon skeleton's atoms; one whose
    # skeleton has no drawing (a carbon with more than four ring bonds, where a metal was, does
    # not even parse) is drawn on its own.
    orphans = []
    for key, (base, order, base_order) in sorted(derived.items()):
        if key in PINNED:
            coords[key], weights[key] = PINNED[key]
            continue
        if base not in coords:
            orphans.append(key)
            continue
        at = {atom: k for k, atom in enumerate(base_order)}
        if sorted(order) != sorted(base_order):
            continue
        coords[key] = [coords[base][at[atom]] for atom in order]
        weights[key] = None
        if base in neighbours and self_matches(key) > 1:
            rank = {atom: k for k, atom in enumerate(order)}
            around = [[rank[base_order[r]] for r in neighbours[base][at[atom]]] for atom in order]
            weights[key] = weight_bytes(coords[key], around)
    for key, systems, drawn, drawn_macro in zip(orphans, ring_keys(ringkey, orphans), our_points(layout, orphans, False),
                                                our_points(layout, orphans, True)):
        if len(systems) != 1 or systems[0][0][1] != key:
            continue
        order = systems[0][0][2]
        pairs = best_coordinates(key, order, [drawn, drawn_macro])
        if pairs is None:
            continue
        coords[key] = pairs
        around = canonical_neighbours(key, order)
        weights[key] = weight_bytes(pairs, around) if self_matches(key) > 1 else None
    for key, row in PINNED.items():
        coords[key], weights[key] = row

    write(sorted(coords, key=lambda k: k.encode()), coords, weights)


def write(keys, coords, weights):
    # Entries whose pairs agree share one run, the first key's.
    runs, coord_values, run_text = {}, [], []
    weight_bytes_all = []
    index = []
    for key in keys:
        values = tuple(v for pair in coords[key] for v in pair)
        start = runs.get(values)
        if start is None:
            start = runs[values] = len(coord_values)
            coord_values += values
            run_text.append((key, values))
        w = weights.get(key)
        wstart = -1
        if w:
            wstart = find_run(weight_bytes_all, w)
            if wstart < 0:
                wstart = len(weight_bytes_all)
                weight_bytes_all += w
        index.append((start, wstart, key))

    out = sys.stdout
    out.write("// The built-in ring-system templates: for each generic skeleton its canonical SMILES key, one\n"
              "// (x, y) pair per atom in canonical order with a median bond of 1.0 and the skeleton's box\n"
              "// centred at the origin, and substituent weight bytes for some. The keys are sorted byte-wise.\n"
              "// Generated by tools/gen_ring_templates.py (sources and command in tools/ring_templates.md);\n"
              "// do not edit by hand.\n")
    out.write("#include <cstdint>\n#include <iterator>\n\n#include \"chem/layout/ring_template_table.h\"\n\n")
    out.write("namespace KxChem {\n\nnamespace {\n\nconst KxRingTemplateEntry KxRingTemplateIndex[] = {\n")
    for start, wstart, key in index:
        out.write("    {%d, %d, %s},\n" % (start, wstart, c_string(key)))
    out.write("};\n\nconst float KxRingTemplateCoords[] = {\n")
    for key, values in run_text:
        out.write("    // %s\n" % key)
        for i in range(0, len(values), 10):
            out.write("    " + ", ".join(float_text(v) for v in values[i:i + 10]) + ",\n")
    out.write("};\n\n// Runs overlap where entries agree.\nconst std::uint8_t KxRingTemplateWeights[] = {\n")
    for i in range(0, len(weight_bytes_all), 20):
        out.write("    " + ", ".join(str(b) for b in weight_bytes_all[i:i + 20]) + ",\n")
    out.write("};\n\n}  // namespace\n\n"
              "const KxRingTemplateTable& KxBuiltinRingTemplates() {\n"
              "  static const KxRingTemplateTable table{KxRingTemplateIndex, std::size(KxRingTemplateIndex),\n"
              "                                         KxRingTemplateCoords, std::size(KxRingTemplateCoords),\n"
              "                                         KxRingTemplateWeights, std::size(KxRingTemplateWeights)};\n"
              "  return table;\n}\n\n}  // namespace KxChem\n")


def find_run(array, run):
    n = len(run)
    for i in range(len(array) - n + 1):
        if array[i:i + n] == run:
            return i
    return -1


if __name__ == "__main__":
    main()
