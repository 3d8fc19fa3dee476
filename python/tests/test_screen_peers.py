"""Screens on real molecules: the setters' soundness over the WEHI set, and the screen patterns'
match counts beside RDKit.

Our side is examples/kxscreen. Soundness: seeded fragments of the WEHI molecules (as queries under
two option sets) and the PAINS SMARTS of rdkit-data against all 10,000 molecules; wherever a
query matches a molecule, no setter's or count's query bound may exceed the molecule's count.
Peer: twenty graph-only texts of the screen groups (element primitives, "~" bonds, branches, ring
closures), whose unique match counts must equal RDKit's GetSubstructMatches on every molecule.
"""
import os
import pathlib
import subprocess
import sys

from rdkit import Chem, RDLogger

from example_programs import example_program
from screen_queries import wehi_fragments, write_queries

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "bench"))
from screen_patterns_rdkit import PATTERNS  # noqa: E402

RDLogger.DisableLog("rdApp.*")
# The test command's size; KX_SOUNDNESS_FRAGMENTS=1000 (say) runs the full-size check by hand.
FRAGMENTS, SEED = int(os.environ.get("KX_SOUNDNESS_FRAGMENTS", "60")), 20261215

def kxscreen(*args):
    program = example_program("kxscreen")
    return subprocess.run([str(program), *map(str, args)], capture_output=True, text=True, check=True,
                          timeout=900).stdout


def test_query_bounds_never_exceed_molecule_counts(tmp_path):
    queries = tmp_path / "queries.txt"
    write_queries(queries, FRAGMENTS, SEED)
    out = kxscreen("sound", queries, wehi_fragments.WEHI)
    print(out[-2000:])
    tail = dict(line.split(" ", 1) for line in out.splitlines() if not line.startswith("violation "))
    assert int(tail["pairs"]) > 50000
    assert int(tail["bounded"]) > 10 * int(tail["pairs"])  # the bounds say something
    assert int(tail["queries"]) > 2 * FRAGMENTS  # the PAINS without explicit hydrogens too
    assert tail["violations:"] == "0"


def test_pattern_counts_equal_rdkit(tmp_path):
    smiles = wehi_fragments.read_wehi()
    patterns = tmp_path / "patterns.txt"
    patterns.write_text("".join(p + "\n" for p in PATTERNS))
    ours, atoms = {}, {}
    for line in kxscreen("counts", patterns, wehi_fragments.WEHI).splitlines():
        f = line.split()
        if f[0] == "target":
            atoms[int(f[1])] = int(f[2])
        else:
            ours[(int(f[1]), int(f[2]))] = int(f[3])
    assert len(atoms) == len(smiles)
    queries = [Chem.MolFromSmarts(p) for p in PATTERNS]
    assert all(q is not None for q in queries)
    disagreements, compared = [], 0
    for t, s in enumerate(smiles):
        mol = Chem.MolFromSmiles(s)
        if mol is None or atoms[t] != mol.GetNumAtoms():
            continue  # unreadable by one side, or hydrogens kept differently
        compared += 1
        for p, q in enumerate(queries):
            theirs = len(mol.GetSubstructMatches(q, uniquify=True, maxMatches=16384))
            if ours.get((t, p), 0) != theirs:
                disagreements.append("%s %s ours %d rdkit %d" % (s, PATTERNS[p], ours.get((t, p), 0), theirs))
    print("%d molecules compared, %d counts" % (compared, sum(1 for v in ours.values() if v)))
    assert compared > 9900
    assert not disagreements, "\n".join(disagreements[:30])
