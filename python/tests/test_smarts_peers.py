"""SMARTS parsing against RDKit on the SMARTS sets that rdkit-data ships: every pattern parses
(flags 3, as a search parses it) with RDKit's atoms, bonds, map indices and recursive patterns;
reaction SMARTS give RDKit's roles; and the patterns match a set of WEHI molecules as often as
RDKit's GetSubstructMatches finds (unique matches).

Our side is examples/kxsmarts. Every known difference is listed with its reason in
smarts_peer_differences.tsv; the test fails on a difference not listed and on a listed one
that no longer occurs.
"""
import csv
import pathlib
import subprocess

from rdkit import Chem, RDLogger
from rdkit.Chem import rdChemReactions

from example_programs import example_program

RDLogger.DisableLog("rdApp.*")
DATA = pathlib.Path("/usr/share/RDKit")
HERE = pathlib.Path(__file__).resolve().parent
TARGETS = 200


def _lines(path, comment):
    for line in open(DATA / path, encoding="utf-8"):
        if line.strip() and not line.lstrip().startswith(comment):
            yield line.rstrip("\n")


def smarts_sets():
    """(set, smarts) of every pattern of the shipped sets, in file order."""
    out = []
    with open(DATA / "Data/Pains/wehi_pains.csv", newline="") as f:
        out += [("pains", row[0]) for row in csv.reader(f)]
    out += [("rlewis", line.split()[0]) for line in _lines("Data/SmartsLib/RLewis_smarts.txt", "#")]
    nibr = "Contrib/NIBRSubstructureFilters/SubstructureFilter_HitTriaging_wPubChemExamples.csv"
    with open(DATA / nibr, newline="") as f:
        out += [("nibr", row["SMARTS"]) for row in csv.DictReader(f)]
    # name, SMARTS and comment, separated by one tab or more
    out += [("functional", line.split()[1]) for line in _lines("Data/FunctionalGroups.txt", "//")]
    out += [("patty", line.split()[0]) for line in _lines("Data/SmartsLib/patty_rules.txt", "#")]
    out += [("salts", line.split()[0]) for line in _lines("Data/Salts.txt", "//")]
    return out


def reaction_sets():
    return [("cansmirks", line.split()[0]) for line in _lines("Contrib/mmpa/data/sample_cansmirks.txt", "#")]


def differences():
    listed = {}
    for line in open(HERE / "smarts_peer_differences.tsv", encoding="utf-8"):
        if line.strip() and not line.startswith("#"):
            kind, smarts, reason = line.rstrip("\n").split("\t")
            listed[(kind, smarts)] = reason
    return listed


def run_ours(tmp_path, patterns, targets=None):
    pfile = tmp_path / "patterns.txt"
    pfile.write_text("".join(p + "\n" for p in patterns))
    args = [str(example_program("kxsmarts")), str(pfile)]
    if targets is not None:
        tfile = tmp_path / "targets.txt"
        tfile.write_text("".join(t + "\n" for t in targets))
        args.append(str(tfile))
    out = subprocess.run(args, capture_output=True, text=True, check=True, timeout=300).stdout
    parsed, atoms, aromatic, pairs = {}, {}, {}, {}
    for line in out.splitlines():
        f = line.split()
        if f[0] == "pattern":
            parsed[int(f[1])] = (f[2] == "1", int(f[3]), int(f[4]), f[5] == "1")
        elif f[0] == "atom":
            atoms.setdefault(int(f[1]), []).append((int(f[3]), int(f[4]), "" if f[5] == "-" else f[5]))
        elif f[0] == "target":
            aromatic[int(f[1])] = (int(f[2]), f[3])
        elif f[0] == "pair":
            pairs[(int(f[1]), int(f[2]))] = int(f[3])
    return parsed, atoms, aromatic, pairs


def _recursive_texts(atom_smarts):
    """The recursive SMARTS texts at the top level of one atom's SMARTS."""
    out, i = [], 0
    while True:
        i = atom_smarts.find("$(", i)
        if i < 0:
            return out
        depth, j = 1, i + 2
        while depth:
            depth += {"(": 1, ")": -1}.get(atom_smarts[j], 0)
            j += 1
        out.append(atom_smarts[i + 2:j - 1])
        i = j


def _size(smarts):
    m = Chem.MolFromSmarts(smarts)
    return "%d/%d" % (m.GetNumAtoms(), m.GetNumBonds())


def rdkit_atoms(mol):
    return [(a.GetAtomMapNum(), 0, ",".join(sorted(_size(t) for t in _recursive_texts(a.GetSmarts()))))
            for a in mol.GetAtoms()]


def _found(listed, found):
    unlisted = {k: v for k, v in found.items() if k not in listed}
    vanished = [k for k in listed if k not in found]
    return unlisted, vanished


def test_smarts_sets_parse_as_rdkit(tmp_path):
    patterns = smarts_sets()
    counts = {}
    for kind, _ in patterns:
        counts[kind] = counts.get(kind, 0) + 1
    assert counts["pains"] == 480 and counts["rlewis"] == 428 and counts["nibr"] == 444, counts
    parsed, atoms, _, _ = run_ours(tmp_path, [s for _, s in patterns])
    listed = {k: v for k, v in differences().items() if k[0] == "parse"}
    found = {}
    for p, (kind, smarts) in enumerate(patterns):
        ok, natoms, nbonds, _ = parsed[p]
        mol = Chem.MolFromSmarts(smarts)
        if mol is None or not ok:
            if (mol is None) != (not ok):
                found[("parse", smarts)] = "rdkit %s, ours %s" % (mol is not None, ok)
            continue
        ours = [(m, 0, ",".join(sorted(r.split(",")) if r else "")) for m, _, r in atoms.get(p, [])]
        if (natoms, nbonds) != (mol.GetNumAtoms(), mol.GetNumBonds()) or ours != rdkit_atoms(mol):
            found[("parse", smarts)] = "atoms, bonds, maps or recursive patterns differ"
    unlisted, vanished = _found(listed, found)
    assert not unlisted, "differences not listed: %s" % unlisted
    assert not vanished, "listed differences no longer found: %s" % vanished


def test_reaction_roles_as_rdkit(tmp_path):
    reactions = reaction_sets()
    assert len(reactions) == 3
    parsed, atoms, _, _ = run_ours(tmp_path, [s for _, s in reactions])
    for p, (_, smarts) in enumerate(reactions):
        ok, natoms, _, rxn = parsed[p]
        assert ok and rxn, smarts
        r = rdChemReactions.ReactionFromSmarts(smarts)
        expected = []
        for role, templates in ((1, r.GetReactants()), (2, r.GetAgents()), (3, r.GetProducts())):
            for t in templates:
                expected += [(a.GetAtomMapNum(), role) for a in t.GetAtoms()]
        assert [(m, role) for m, role, _ in atoms[p]] == expected, smarts
        assert natoms == len(expected)


def test_matches_equal_rdkit(tmp_path):
    patterns = [s for _, s in smarts_sets()]
    with open(DATA / "Data/Pains/test_data/wehi_mols.csv", newline="") as f:
        targets = [row[0] for row in csv.reader(f)][:TARGETS]
    parsed, _, aromatic, pairs = run_ours(tmp_path, patterns, targets)
    rd_targets = [Chem.MolFromSmiles(t) for t in targets]
    # Targets whose aromatic atoms our SMILES reader sees otherwise than RDKit's are left out:
    # a difference there is the readers', not the SMARTS parser's.
    same = []
    for t, m in enumerate(rd_targets):
        idx = [str(a.GetIdx()) for a in m.GetAtoms() if a.GetIsAromatic()] if m else []
        if m and aromatic[t] == (m.GetNumAtoms(), ",".join(idx) if idx else "-"):
            same.append(t)
    assert len(same) > TARGETS * 0.8
    listed = {k: v for k, v in differences().items() if k[0] == "match"}
    found = {}
    for p, smarts in enumerate(patterns):
        q = Chem.MolFromSmarts(smarts)
        if q is None or not parsed[p][0]:
            continue
        differ = [t for t in same
                  if len(rd_targets[t].GetSubstructMatches(q, uniquify=True, maxMatches=100000)) != pairs.get((p, t), 0)]
        if differ:
            found[("match", smarts)] = "counts differ on targets %s" % differ[:5]
    unlisted, vanished = _found(listed, found)
    assert not unlisted, "differences not listed: %s" % sorted(unlisted)
    assert not vanished, "listed differences no longer found: %s" % vanished
