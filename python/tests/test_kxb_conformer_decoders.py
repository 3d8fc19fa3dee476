"""Conformer record payloads decoded by examples/kxconfdecode against an independent rebuild.

Two sets of molecules. A few of rdkit-data's NCI SD entries with hydrogens get ETKDG conformers
(RDKit) as their reference conformers, so the rotations run on real geometry; every acyclic
single bond between two non-terminal atoms carries a rotor mark, its direction drawn at random.
Then 200 graphs drawn from rdkit-data's NCI SMILES file get 1 to 3 references of random
coordinates and rotor marks on most acyclic single bonds, terminal ones included (a terminal
anchor turns the rest of the molecule; a terminal moving atom lies on its axis), with random
conformer counts, offsets (in steps of 10 degrees, which repeat, or uniform, which do not),
flavours and active indices; all of them go through one decoder run.

The script encodes all nine conformer payloads itself (Cartesian, plain torsion and Huffman-coded
torsion, each in float, double and half precision, little-endian and byte-reversed), and
rebuilds every conformer with numpy: a copy of its reference conformer, then each rotor in bond
order turned right-handed about the axis from its anchor to its moving-side atom. The rebuild itself is checked against RDKit's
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
from rdkit import Chem, RDLogger
from rdkit.Chem import AllChem, rdMolTransforms

from example_programs import example_program

NCI = "/usr/share/RDKit/Data/NCI/first_200.props.sdf"
NCI_SMILES = "/usr/share/RDKit/Data/NCI/first_5K.smi"
GRAPHS = 200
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


def side(rdmol, anchor, moving):
    """The atoms reached from moving without passing anchor, moving among them."""
    seen, todo = {moving}, [moving]
    while todo:
        for n in rdmol.GetAtomWithIdx(todo.pop()).GetNeighbors():
            if n.GetIdx() != anchor and n.GetIdx() not in seen:
                seen.add(n.GetIdx())
                todo.append(n.GetIdx())
    return sorted(seen)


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
            self.rotors.append((anchor, moving, side(mol, anchor, moving)))


class Graph:
    """A SMILES graph with random reference coordinates; each acyclic single bond is marked with
    probability 4/5, in a random direction. Bonds of other orders are single bonds to the
    decoders, which only look at the marks."""

    def __init__(self, rdmol, rng):
        self.rdmol = rdmol
        self.atoms = rdmol.GetNumAtoms()
        self.bonds = [(b.GetBeginAtomIdx(), b.GetEndAtomIdx()) for b in rdmol.GetBonds()]
        self.refs = rng.uniform(-6, 6, (int(rng.integers(1, 4)), self.atoms, 3))
        self.rotors = []
        for b in rdmol.GetBonds():
            if b.IsInRing() or b.GetBondType() != Chem.BondType.SINGLE or rng.random() >= 0.8:
                continue
            a, m = b.GetBeginAtomIdx(), b.GetEndAtomIdx()
            anchor, moving = (a, m) if rng.integers(2) else (m, a)
            self.rotors.append((anchor, moving, side(rdmol, anchor, moving)))


def turn(xyz, anchor, moving, atoms, angle):
    """Rodrigues' rotation of atoms by angle, right-handed about anchor -> moving."""
    if angle == 0 or math.isnan(angle):
        return
    x, y, z = (xyz[moving] - xyz[anchor]).tolist()
    norm = math.sqrt(x * x + y * y + z * z)
    x, y, z = x / norm, y / norm, z / norm
    c, s = math.cos(angle), math.sin(angle)
    t = 1 - c
    rotation = np.array([[c + x * x * t, x * y * t - z * s, x * z * t + y * s],
                         [y * x * t + z * s, c + y * y * t, y * z * t - x * s],
                         [z * x * t - y * s, z * y * t + x * s, c + z * z * t]])
    xyz[atoms] = (xyz[atoms] - xyz[moving]) @ rotation.T + xyz[moving]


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
    """A bit stream written most significant bit first, zero-padded to whole bytes."""

    def __init__(self):
        self.value, self.size = 0, 0

    def put(self, value, width):
        self.value = (self.value << width) | (value & ((1 << width) - 1))
        self.size += width

    def bytes(self):
        pad = -self.size % 8
        return (self.value << pad).to_bytes((self.size + pad) // 8, "big")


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
                b"".join(values(c, dtype, reversed_) for _, _, c, _ in confs.items))
    tail = varint(active) if active else b""
    if encoding == "torsion":
        body = b"".join(varint(k) + values(o, dtype, reversed_) for k, o, _, _ in confs.items)
        return mark + varint(len(confs.items)) + body + tail
    symbols = [s for k, o, _, _ in confs.items for s in [float(k), *o]]
    return varint(len(confs.items)) + compressed(symbols, dtype, reversed_) + tail


class Conformers:
    """Reference index, offsets, rebuilt Cartesian coordinates in the record's type and as doubles
    per conformer, the active index."""

    def __init__(self, molecule, refs, rng, type_, count=CONFORMERS, stepped=True, active=None):
        dtype = DTYPES[type_]
        self.items = []
        for _ in range(count):
            ref = int(rng.integers(len(refs)))
            if stepped:  # steps of 10 degrees give the codes repeated symbols; some are 0
                offsets = (rng.integers(-18, 19, len(molecule.rotors)) * (math.pi / 18)).astype(dtype)
            else:  # beyond a full turn either way too
                offsets = rng.uniform(-2 * math.pi, 2 * math.pi, len(molecule.rotors)).astype(dtype)
            expected = rebuild(molecule, refs, ref, offsets)
            self.items.append((ref, offsets, expected.astype(dtype), expected))
        # 0 (no index written), an index in range, one beyond the conformers.
        self.active = int(rng.choice([0, 5, CONFORMERS + 3])) if active is None else active


def molecule_lines(molecule, refs_type, refs):
    """The description lines of a molecule and its references (written with repr, exact)."""
    lines = [f"atoms {molecule.atoms}"]
    lines += [f"bond {a} {b}" for a, b in molecule.bonds]
    lines += [f"rotor {a} {m}" for a, m, _ in molecule.rotors]
    lines.append("refs " + refs_type + " " + " ".join(map(repr, refs.astype(np.float64).ravel().tolist())))
    return lines


def description(molecule_text, record, flavour, data):
    lines = list(molecule_text)
    lines.append(f"record {record} {flavour}")
    lines.append("payload " + data.hex())
    return "\n".join(lines) + "\n"


def decode(path, texts, atom_counts):
    """One kxconfdecode run over the descriptions: per description its status, conformer count
    and active index, and per conformer (index, (reference, offsets) or None, coordinates)."""
    path.write_text("end\n".join(texts))
    out = subprocess.run([str(example_program("kxconfdecode")), str(path)], capture_output=True, check=True,
                         text=True).stdout.split("end\n")
    assert out[-1] == "" and len(out) == len(texts) + 1
    results = []
    for block, atoms in zip(out, atom_counts):
        lines = block.splitlines()
        head = {k: int(v) for k, v in (line.split() for line in lines[:3])}
        confs = []
        for line in range(3, len(lines), 1 + atoms):
            words = lines[line].split()
            torsion = (int(words[3]), [float(t) for t in words[4:]]) if len(words) > 2 else None
            xyz = np.array(" ".join(lines[line + 1:line + 1 + atoms]).split(), dtype=np.float64).reshape(atoms, 3)
            confs.append((int(words[1]), torsion, xyz))
        results.append((head, confs))
    return results


def check(molecule, refs, confs, encoding, type_, flavour, decoded, where):
    """The decoded conformers of one payload against what was encoded and the rebuild."""
    dtype = DTYPES[type_]
    head, got = decoded
    count = len(confs.items)
    assert head == {"status": 0, "confs": count, "active": confs.active if confs.active < count else 0}, where
    assert len(got) == count, where
    for c, ((ref, offsets, cart, expected), (idx, torsion, xyz)) in enumerate(zip(confs.items, got)):
        assert idx == c, where
        keeps = encoding != "cart" and flavour == "keep"
        assert torsion == ((ref, [float(o) for o in offsets]) if keeps else None), where
        if encoding == "cart":
            assert np.array_equal(xyz.astype(dtype).view(np.uint8), cart.view(np.uint8)), where
            assert np.array_equal(xyz, cart.astype(np.float64)), where
            continue
        if type_ == "half":
            step = np.spacing(np.abs(expected).astype(np.float16)).astype(np.float64)
            assert np.all(np.abs(xyz - expected) <= step), where
        else:
            tol = 1e-5 if type_ == "float" else 1e-9
            np.testing.assert_allclose(xyz, expected, rtol=0, atol=tol, err_msg=where)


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
    rng = np.random.default_rng(RECORDS.index((record, encoding, type_)))
    cases, texts = [], []
    for n, molecule in enumerate(molecules):
        # The references in each of the three precisions across molecules and byte orders.
        for reversed_ in (False, True):
            refs_type = list(DTYPES)[(n + reversed_ + RECORDS.index((record, encoding, type_))) % 3]
            refs = molecule.refs.astype(DTYPES[refs_type])
            confs = Conformers(molecule, refs, rng, type_)
            flavour = "default" if reversed_ else "keep"
            data = payload(encoding, type_, confs, reversed_)
            cases.append((molecule, refs, confs, flavour,
                          f"{record} entry {ENTRIES[n]} reversed={reversed_} refs={refs_type}"))
            texts.append(description(molecule_lines(molecule, refs_type, refs), record, flavour, data))
    decoded = decode(tmp_path / "d.txt", texts, [case[0].atoms for case in cases])
    for (molecule, refs, confs, flavour, where), result in zip(cases, decoded):
        check(molecule, refs, confs, encoding, type_, flavour, result, where)


@pytest.fixture(scope="module")
def graphs():
    rng = np.random.default_rng(71)
    with open(NCI_SMILES) as smiles:
        lines = smiles.read().splitlines()
    picked = []
    RDLogger.DisableLog("rdApp.*")  # the few entries RDKit refuses are skipped
    try:
        for i in rng.permutation(len(lines)):
            rdmol = Chem.MolFromSmiles(lines[i].split()[0])
            if rdmol is not None:
                picked.append((i + 1, Graph(rdmol, rng)))
            if len(picked) == GRAPHS:
                break
    finally:
        RDLogger.EnableLog("rdApp.*")
    return picked


@pytest.fixture(scope="module")
def graph_decodes(graphs, tmp_path_factory):
    """Every graph through all nine records in both byte orders, decoded in one run: per case
    the record's encoding and type, the graph, its references, conformers, flavour and result."""
    rng = np.random.default_rng(710)
    cases, texts = [], []
    for n, (line, graph) in enumerate(graphs):
        for t, type_ in enumerate(DTYPES):
            for reversed_ in (False, True):
                refs_type = list(DTYPES)[(n + t + reversed_) % 3]
                refs = graph.refs.astype(DTYPES[refs_type])
                text = molecule_lines(graph, refs_type, refs)
                count = int(rng.integers(1, 7))
                active = int(rng.choice([0, int(rng.integers(count)), count + int(rng.integers(3))]))
                confs = Conformers(graph, refs, rng, type_, count, stepped=bool(rng.integers(2)), active=active)
                for record, encoding, record_type in RECORDS:
                    if record_type != type_:
                        continue
                    flavour = "keep" if rng.integers(2) else "default"
                    data = payload(encoding, type_, confs, reversed_)
                    where = f"{record} line {line} reversed={reversed_} refs={refs_type} {flavour}"
                    cases.append((record, graph, refs, confs, flavour, where))
                    texts.append(description(text, record, flavour, data))
    decoded = decode(tmp_path_factory.mktemp("graphs") / "d.txt", texts, [case[1].atoms for case in cases])
    return list(zip(cases, decoded))


def test_graphs_cover_the_cases_that_matter(graphs):
    """The random draw holds what the rebuild test needs to mean something."""
    assert len(graphs) == GRAPHS
    rotors = [len(g.rotors) for _, g in graphs]
    assert min(rotors) == 0 and max(rotors) >= 10
    assert {len(g.refs) for _, g in graphs} == {1, 2, 3}
    assert any(len(side(g.rdmol, a, m)) > 1 and g.rdmol.GetAtomWithIdx(a).GetDegree() == 1
               for _, g in graphs for a, m, _ in g.rotors)
    assert any(len(Chem.GetMolFrags(g.rdmol)) > 1 for _, g in graphs)


@pytest.mark.parametrize("record,encoding,type_", RECORDS)
def test_graph_conformers_equal_the_rebuild(graph_decodes, record, encoding, type_):
    cases = [(case, result) for case, result in graph_decodes if case[0] == record]
    assert len(cases) == 2 * GRAPHS
    for (_, graph, refs, confs, flavour, where), result in cases:
        check(graph, refs, confs, encoding, type_, flavour, result, where)
