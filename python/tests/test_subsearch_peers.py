"""Substructure match counts against RDKit on real molecules: seeded fragments of the WEHI set as
queries against its molecules, unique and all matches, and every molecule against itself.

Our side is examples/kxsubsearch: each fragment becomes a query with element and non-zero charge
tests on atoms and order or aromaticity tests on bonds; RDKit runs GetSubstructMatches with the
SMARTS of the same fragment. A count may differ only on a target whose aromatic atoms (or atom
count) differ between the two toolkits' SMILES readers; those targets are listed, and the test
fails when a listed reason no longer explains any difference. The full set (2,000 fragments
against all 10,000 molecules) runs in bench/subsearch_rdkit.py; here a seeded subset keeps the
test to seconds.
"""
import pathlib
import subprocess
import sys

from rdkit import Chem, RDLogger


ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "bench"))
import wehi_fragments  # noqa: E402
from example_programs import example_program

RDLogger.DisableLog("rdApp.*")
FRAGMENTS, TARGETS, SEED = 60, 2000, 20261215


def run_ours(tmp_path, fragments, smiles, self_check):
    queries = tmp_path / "queries.txt"
    targets = tmp_path / "targets.txt"
    queries.write_text("".join(line + "\n" for line, _ in fragments))
    targets.write_text("".join('"%s"\n' % s for s in smiles))
    program = example_program("kxsubsearch")
    args = [str(program), str(queries), str(targets)] + (["--self"] if self_check else [])
    out = subprocess.run(args, capture_output=True, text=True, check=True, timeout=600).stdout
    aromatic, pairs, selves = {}, {}, {}
    for line in out.splitlines():
        f = line.split()
        if f[0] == "target":
            aromatic[int(f[1])] = (int(f[2]), f[3])
        elif f[0] == "pair":
            pairs[(int(f[1]), int(f[2]))] = (int(f[3]), int(f[4]))
        elif f[0] == "self":
            selves[int(f[1])] = f[2] == "1"
    return aromatic, pairs, selves


def rdkit_aromatic(mol):
    idx = [str(a.GetIdx()) for a in mol.GetAtoms() if a.GetIsAromatic()]
    return mol.GetNumAtoms(), ",".join(idx) if idx else "-"


def test_fragment_counts_equal_rdkit(tmp_path):
    smiles = wehi_fragments.read_wehi()
    assert len(smiles) == 10000
    fragments = wehi_fragments.fragments(smiles, FRAGMENTS, SEED)
    queries = [Chem.MolFromSmarts(sm) for _, sm in fragments]
    for (line, sm), q in zip(fragments, queries):
        atoms, bonds = line[5:].split(" | ")
        assert q is not None and q.GetNumAtoms() == len(atoms.split()) and q.GetNumBonds() == len(bonds.split()), sm
    subset = smiles[:TARGETS]
    aromatic, ours, _ = run_ours(tmp_path, fragments, subset, False)
    mols = [Chem.MolFromSmiles(s) for s in subset]
    readers_differ = {t for t, m in enumerate(mols) if m is not None and aromatic.get(t) != rdkit_aromatic(m)}
    theirs = {}
    for t, m in enumerate(mols):
        if m is None:
            continue
        for q, query in enumerate(queries):
            counts = wehi_fragments.rdkit_counts(query, m)
            if counts != (0, 0):
                theirs[(q, t)] = counts
    differing = sorted(k for k in set(ours) | set(theirs) if ours.get(k, (0, 0)) != theirs.get(k, (0, 0))
                       and mols[k[1]] is not None)
    unexplained = [(q, t, ours.get((q, t)), theirs.get((q, t)), fragments[q][1], subset[t])
                   for q, t in differing if t not in readers_differ]
    print("%d pairs with matches, %d differ, on %d targets whose readers differ"
          % (len(theirs), len(differing), len({t for _, t in differing})))
    assert not unexplained, "\n".join(map(str, unexplained[:20]))
    assert len(theirs) > 2000  # the subset is no trivial one
    # The listed reason still explains something, or it must go.
    if readers_differ:
        assert differing, "targets whose aromaticity differs no longer change any count"


def test_every_molecule_matches_itself(tmp_path):
    subset = wehi_fragments.read_wehi()[:TARGETS]
    aromatic, _, selves = run_ours(tmp_path, [], subset, True)
    parsed = [t for t, (atoms, _) in aromatic.items() if atoms > 0]
    assert len(parsed) > 0.99 * len(subset)
    missing = [subset[t] for t in parsed if not selves.get(t)]
    assert not missing, missing[:10]
