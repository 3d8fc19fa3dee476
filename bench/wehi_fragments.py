"""Seeded connected fragments of the WEHI set's molecules, as substructure queries for our
examples/kxsubsearch ("frag" lines) and as RDKit SMARTS that test the same: [#Z] with the charge
when it is not 0, bonds -, =, # and : as RDKit perceives them. Shared by the substructure peer
test and the benchmark script."""
import random

from rdkit import Chem, RDLogger

RDLogger.DisableLog("rdApp.*")
WEHI = "/usr/share/RDKit/Data/Pains/test_data/wehi_mols.csv"
SYMBOLS = {Chem.BondType.SINGLE: ("-", "1"), Chem.BondType.DOUBLE: ("=", "2"), Chem.BondType.TRIPLE: ("#", "3"),
           Chem.BondType.AROMATIC: (":", "a")}


def read_wehi():
    """The SMILES of the set, in file order."""
    with open(WEHI) as f:
        return [line.split(",")[0].strip().strip('"') for line in f if line.strip()]


def _atom(z, charge):
    if charge == 0:
        return "[#%d]" % z
    return "[#%d%s%d]" % (z, "+" if charge > 0 else "-", abs(charge))


def _smarts(atoms, bonds):
    """A SMARTS text of the connected graph: a depth-first walk from atom 0 with ring closures."""
    adj = {i: [] for i in range(len(atoms))}
    for i, j, sym in bonds:
        adj[i].append((j, sym))
        adj[j].append((i, sym))
    seen, order, tree = {0}, [0], set()

    def walk(u):
        for v, _ in adj[u]:
            if v not in seen:
                seen.add(v)
                order.append(v)
                tree.add(frozenset((u, v)))
                walk(v)
    walk(0)
    rank = {a: k for k, a in enumerate(order)}
    marks = {i: [] for i in range(len(atoms))}
    digit = 0
    for i, j, sym in bonds:
        if frozenset((i, j)) in tree:
            continue
        digit += 1
        label = str(digit) if digit < 10 else "%%%d" % digit
        first, second = (i, j) if rank[i] < rank[j] else (j, i)
        marks[first].append(label)
        marks[second].append(sym + label)
    done = set()

    def text(u):
        done.add(u)
        out = _atom(*atoms[u]) + "".join(marks[u])
        children = [(v, s) for v, s in adj[u] if frozenset((u, v)) in tree and v not in done]
        for k, (v, s) in enumerate(children):
            if v in done:
                continue
            part = s + text(v)
            out += part if k == len(children) - 1 else "(" + part + ")"
        return out
    return text(0)


def fragments(smiles, count, seed, smallest=3, largest=12):
    """count (frag line, SMARTS) pairs, each an induced connected subgraph of 3 to 12 atoms of a
    molecule drawn at random."""
    rng = random.Random(seed)
    mols = [Chem.MolFromSmiles(s) for s in smiles]
    mols = [m for m in mols if m is not None and m.GetNumAtoms() >= smallest]
    out = []
    while len(out) < count:
        m = rng.choice(mols)
        size = rng.randint(smallest, largest)
        if size > m.GetNumAtoms():
            continue
        chosen = [rng.randrange(m.GetNumAtoms())]
        while len(chosen) < size:
            nbrs = sorted({n.GetIdx() for a in chosen for n in m.GetAtomWithIdx(a).GetNeighbors()} - set(chosen))
            if not nbrs:
                break
            chosen.append(rng.choice(nbrs))
        if len(chosen) < size:
            continue
        index = {a: k for k, a in enumerate(chosen)}
        atoms = [(m.GetAtomWithIdx(a).GetAtomicNum(), m.GetAtomWithIdx(a).GetFormalCharge()) for a in chosen]
        bonds, frag_bonds = [], []
        for b in m.GetBonds():
            i, j = b.GetBeginAtomIdx(), b.GetEndAtomIdx()
            if i in index and j in index:
                sym, code = SYMBOLS.get(b.GetBondType(), ("~", "1"))
                bonds.append((index[i], index[j], sym))
                frag_bonds.append("%d-%d-%s" % (index[i], index[j], code))
        line = "frag " + " ".join("%d:%d" % a for a in atoms) + " | " + " ".join(frag_bonds)
        out.append((line, _smarts(atoms, bonds)))
    return out


def rdkit_counts(query, mol):
    """(unique, all) match counts, (0, 0) without a match."""
    if not mol.HasSubstructMatch(query):
        return 0, 0
    return (len(mol.GetSubstructMatches(query, uniquify=True, maxMatches=100000)),
            len(mol.GetSubstructMatches(query, uniquify=False, maxMatches=100000)))
