"""Conformer record payloads decoded by examples/kxconfdecode against an independent rebuild.

Molecules of rdkit-data's NCI set with hydrogens get ETKDG conformers (RDKit), which serve as
their reference conformers; every acyclic single bond between two non-terminal atoms carries a
rotor mark, its direction drawn at random. The script encodes all nine conformer payloads
itself (Cartesian, plain torsion and Huffman-coded torsion, each in float, double and half
precision, little-endian and byte-reversed), and rebuilds every conformer with numpy: a copy of
its reference conformer, then each rotor in bond order turned right-handed about the axis from
its anchor to its moving-side atom. The rebuild itself is checked against RDKit's
SetDihedralRad, which raises each dihedral (X, anchor, moving, Y) by the offset.

Cartesian conformers must come back bitwise; rebuilt ones within 1e-5 A (float), 1e-9 A
(double) or one half-precision step at the value (half; we round double to half through float,
numpy directly).
"""

import heapq
import itertools
import math
import subprocess

import numpy as np
import pytest
from rdkit import Chem
from rdkit.Chem import AllChem, rdMolTransforms

from example_programs import example_program

NCI = "/usr/share/RDKit/Data/NCI/first_200.props.sdf"
# Entries with 7 to 10 such bonds, 38 to 50 atoms with hydrogens.
ENTRIES = (10, 17, 36, 47)
DTYPES = {"float": np.float32, "double": np.float64, "half": np.float16}
RECORDS = [  # tag name, encoding, value type
    ("KxMCMolCartConf", "cart", "float"),
    ("KxMCMolCartConfDouble", "cart", "double"),
    ("KxMCMolCartConfHalfFloat", "cart", "half"),
    ("KxConfTorsion", "torsion", "float"),
    ("KxConfTorsionDouble", "torsion", "double"),
    ("KxConfTorsionHalfFloat", "torsion", "half"),
    ("KxConfTorsionCompressed", "compressed", "float"),
    ("KxConfTorsionDoubleCompressed", "compressed", "double"),
    ("KxConfTorsionHalfFloatCompressed", "compressed", "half"),
]
CONFORMERS = 12


class Molecule:
    """One molecule: bonds, rotors (bond order) and its reference conformers as doubles."""

    def __init__(self, index, seed):
        rng = np.random.default_rng(seed)
        mol = Chem.AddHs(Chem.SDMolSupplier(NCI, removeHs=False)[index])
        refs = 1 + index % 3
        ids = list(AllChem.EmbedMultipleConfs(mol, refs, randomSeed=seed))
        assert len(ids) == refs
        self.rdmol = mol
        self.atoms = mol.GetNumAtoms()
        self.bonds = [(b.GetBeginAtomIdx(), b.GetEndAtomIdx()) for b in mol.GetBonds()]
        self.refs = np.array([mol.GetConformer(i).GetPositions() for i in ids])  # (refs, atoms, 3)
        self.rotors = []
        for b in mol.GetBonds():
            a, m = b.GetBeginAtom(), b.GetEndAtom()
            if b.IsInRing() or b.GetBondType() != Chem.BondType.SINGLE or a.GetDegree() < 2 or m.GetDegree() < 2:
                continue
            anchor, moving = (a.GetIdx(), m.GetIdx()) if rng.integers(2) else (m.GetIdx(), a.GetIdx())
            self.rotors.append((anchor, moving, self.side(anchor, moving)))

    def side(self, anchor, moving):
        """The atoms reached from moving without passing anchor, moving among them."""
        seen, todo = {moving}, [moving]
        while todo:
            for n in self.rdmol.GetAtomWithIdx(todo.pop()).GetNeighbors():
                if n.GetIdx() != anchor and n.GetIdx() not in seen:
                    seen.add(n.GetIdx())
                    todo.append(n.GetIdx())
        return sorted(seen)


def turn(xyz, anchor, moving, atoms, angle):
    """Rodrigues' rotation of atoms by angle, right-handed about anchor -> moving."""
    if angle == 0 or math.isnan(angle):
        return
    u = xyz[moving] - xyz[anchor]
    u = u / np.linalg.norm(u)
    p = xyz[atoms] - xyz[moving]
    c, s = math.cos(angle), math.sin(angle)
    xyz[atoms] = p * c + np.cross(u, p) * s + np.outer(p @ u, u) * (1 - c) + xyz[moving]


def rebuild(molecule, refs, ref, offsets):
    xyz = refs[ref].astype(np.float64)
    for (anchor, moving, atoms), angle in zip(molecule.rotors, offsets):
        turn(xyz, anchor, moving, atoms, float(angle))
    return xyz


def varint(v):
    """A KXB length: 7-bit groups, least significant first, the high bit on the last byte."""
    out = bytearray()
    while v >= 0x80:
        out.append(v & 0x7F)
        v >>= 7
    out.append(v | 0x80)
    return bytes(out)


def values(array, dtype, reversed_):
    a = np.asarray(array, dtype=dtype)
    return a.astype(a.dtype.newbyteorder(">" if reversed_ else "<")).tobytes()


class Bits:
    def __init__(self):
        self.bits = []

    def put(self, value, width):
        self.bits += [(value >> (width - 1 - i)) & 1 for i in range(width)]

    def bytes(self):
        padded = self.bits + [0] * (-len(self.bits) % 8)
        return bytes(int("".join(map(str, padded[i:i + 8])), 2) for i in range(0, len(padded), 8))


def huffman_lengths(counts):
    """Code length per symbol from its count (a lone symbol gets one bit)."""
    if len(counts) == 1:
        return {next(iter(counts)): 1}
    heap = [(n, i, (s,)) for i, (s, n) in enumerate(counts.items())]
    heapq.heapify(heap)
    depth = dict.fromkeys(counts, 0)
    tie = itertools.count(len(heap))
    while len(heap) > 1:
        n1, _, s1 = heapq.heappop(heap)
        n2, _, s2 = heapq.heappop(heap)
        for s in s1 + s2:
            depth[s] += 1
        heapq.heappush(heap, (n1 + n2, next(tie), s1 + s2))
    return depth


def compressed(symbols, dtype, reversed_):
    """Dictionary and code stream of the symbols (values of dtype, keyed by their bytes)."""
    keys = [np.asarray(s, dtype=dtype).tobytes() for s in symbols]
    lengths = huffman_lengths({k: keys.count(k) for k in set(keys)})
    longest = max(lengths.values())
    bits = Bits()
    free = 2
    for length in range(1, longest + 1):
        n = sum(1 for v in lengths.values() if v == length)
        bits.put(n, int(math.log2(free + 1)) + 1)
        free = 2 * (free - n)
    bits.put(0 if reversed_ else 1, 1)
    # Longest codes first, each length in the order of its codes; the codes by the canonical rule.
    entries = sorted(lengths, key=lambda k: (-lengths[k], k))
    codes, code, previous = {}, 0, None
    for k in entries:
        if previous is not None:
            code = code + 1 if lengths[k] == lengths[previous] else (code + 1) >> (lengths[previous] - lengths[k])
        codes[k] = code
        previous = k
    table = b"".join(values(np.frombuffer(k, dtype=dtype), dtype, reversed_) for k in entries)
    stream = Bits()
    for k in keys:
        stream.put(codes[k], lengths[k])
    return varint(longest) + bits.bytes() + table + stream.bytes()


def payload(encoding, type_, confs, reversed_):
    dtype = DTYPES[type_]
    mark = bytes([0 if reversed_ else (1 if type_ == "half" else 0x3F)])
    active = confs.active
    if encoding == "cart":
        return (varint(len(confs.items)) + varint(active) + mark +
                b"".join(values(c, dtype, reversed_) for _, _, c in confs.items))
    tail = varint(active) if active else b""
    if encoding == "torsion":
        body = b"".join(varint(k) + values(o, dtype, reversed_) for k, o, _ in confs.items)
        return mark + varint(len(confs.items)) + body + tail
    symbols = [s for k, o, _ in confs.items for s in [float(k), *o]]
    return varint(len(confs.items)) + compressed(symbols, dtype, reversed_) + tail


class Conformers:
    """Reference index, offsets and rebuilt Cartesian coordinates per conformer, the active index."""

    def __init__(self, molecule, refs, rng, type_):
        dtype = DTYPES[type_]
        self.items = []
        for _ in range(CONFORMERS):
            ref = int(rng.integers(len(refs)))
            # Offsets in steps of 10 degrees give the codes repeated symbols; some are 0.
            offsets = (rng.integers(-18, 19, len(molecule.rotors)) * (math.pi / 18)).astype(dtype)
            cart = rebuild(molecule, refs, ref, offsets).astype(dtype)
            self.items.append((ref, offsets, cart))
        # 0 (no index written), an index in range, one beyond the conformers.
        self.active = int(rng.choice([0, 5, CONFORMERS + 3]))


def description(molecule, refs_type, refs, record, flavour, data):
    lines = [f"atoms {molecule.atoms}"]
    lines += [f"bond {a} {b}" for a, b in molecule.bonds]
    lines += [f"rotor {a} {m}" for a, m, _ in molecule.rotors]
    lines.append("refs " + refs_type + " " + " ".join(repr(float(v)) for v in refs.ravel()))
    lines.append(f"record {record} {flavour}")
    lines.append("payload " + data.hex())
    return "\n".join(lines) + "\n"


def decode(path, text, atoms):
    path.write_text(text)
    out = subprocess.run([str(example_program("kxconfdecode")), str(path)], capture_output=True, check=True,
                         text=True).stdout.splitlines()
    head = dict(line.split() for line in out[:3])
    confs, line = [], 3
    while line < len(out):
        words = out[line].split()
        torsion = (int(words[3]), [float(t) for t in words[4:]]) if len(words) > 2 else None
        xyz = np.array([[float(v) for v in out[line + 1 + i].split()] for i in range(atoms)])
        confs.append((int(words[1]), torsion, xyz))
        line += 1 + atoms
    return {k: int(v) for k, v in head.items()}, confs


@pytest.fixture(scope="module")
def molecules():
    return [Molecule(index, seed=71 + n) for n, index in enumerate(ENTRIES)]


def test_rebuild_agrees_with_rdkit_set_dihedral(molecules):
    """Our numpy rotation is RDKit's dihedral change, so the expected values do not share a sign
    convention with the decoders by construction."""
    rng = np.random.default_rng(5)
    for molecule in molecules:
        offsets = rng.uniform(-math.pi, math.pi, len(molecule.rotors))
        conf = Chem.Conformer(molecule.rdmol.GetConformer(0))
        for (anchor, moving, _), angle in zip(molecule.rotors, offsets):
            x = next(n.GetIdx() for n in molecule.rdmol.GetAtomWithIdx(anchor).GetNeighbors() if n.GetIdx() != moving)
            y = next(n.GetIdx() for n in molecule.rdmol.GetAtomWithIdx(moving).GetNeighbors() if n.GetIdx() != anchor)
            rdMolTransforms.SetDihedralRad(conf, x, anchor, moving, y,
                                           rdMolTransforms.GetDihedralRad(conf, x, anchor, moving, y) + angle)
        ours = rebuild(molecule, molecule.refs, 0, offsets)
        np.testing.assert_allclose(ours, conf.GetPositions(), rtol=0, atol=1e-9)


@pytest.mark.parametrize("record,encoding,type_", RECORDS)
def test_decoded_conformers_equal_the_rebuild(molecules, tmp_path, record, encoding, type_):
    dtype = DTYPES[type_]
    rng = np.random.default_rng(RECORDS.index((record, encoding, type_)))
    for n, molecule in enumerate(molecules):
        # The references in each of the three precisions across molecules and byte orders.
        for reversed_ in (False, True):
            refs_type = list(DTYPES)[(n + reversed_ + RECORDS.index((record, encoding, type_))) % 3]
            refs = molecule.refs.astype(DTYPES[refs_type])
            confs = Conformers(molecule, refs, rng, type_)
            flavour = "default" if reversed_ else "keep"
            data = payload(encoding, type_, confs, reversed_)
            head, got = decode(tmp_path / "d.txt", description(molecule, refs_type, refs, record, flavour, data),
                               molecule.atoms)
            where = f"{record} entry {ENTRIES[n]} reversed={reversed_} refs={refs_type}"
            assert head == {"status": 0, "confs": CONFORMERS,
                            "active": confs.active if confs.active < CONFORMERS else 0}, where
            for c, ((ref, offsets, cart), (idx, torsion, xyz)) in enumerate(zip(confs.items, got)):
                assert idx == c, where
                keeps = encoding != "cart" and flavour == "keep"
                assert torsion == ((ref, [float(o) for o in offsets]) if keeps else None), where
                if encoding == "cart":
                    assert np.array_equal(xyz.astype(dtype).view(np.uint8), cart.view(np.uint8)), where
                    assert np.array_equal(xyz, cart.astype(np.float64)), where
                    continue
                expected = rebuild(molecule, refs, ref, offsets)
                if type_ == "half":
                    step = np.spacing(np.abs(expected).astype(np.float16)).astype(np.float64)
                    assert np.all(np.abs(xyz - expected) <= step), where
                else:
                    tol = 1e-5 if type_ == "float" else 1e-9
                    np.testing.assert_allclose(xyz, expected, rtol=0, atol=tol, err_msg=where)
