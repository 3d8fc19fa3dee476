"""Stereo from 3D coordinates against RDKit on real 3D data: stereo centres, R/S and cis/trans.

RDKit reads the SD files (hydrogens kept) and hands elements, charges, isotopes, hydrogen counts,
coordinates and Kekulé bond orders to examples/kxstereo, which builds our molecules and perceives
their stereo as a reader does. Every disagreement is a row of a printed table with its reason;
a row without one of the allowed reasons fails the test, and so does an allowed reason that no
longer occurs anywhere (the difference went away and its entry must go too).
"""
import collections
import pathlib
import subprocess

from rdkit import Chem, RDLogger
from rdkit.Chem import rdCIPLabeler

from example_programs import example_program

RDLogger.DisableLog("rdApp.*")
DATA = pathlib.Path("/usr/share/RDKit")
FILES = [
    DATA / "Contrib/PBF/testData/egfr.sdf",            # 365, with hydrogens
    DATA / "Contrib/Fastcluster/testdata/cdk2.sdf",    # 47
    DATA / "Projects/DbCLI/testData/bzr.sdf",          # 163, implicit hydrogens
]


def read(path):
    mols = [m for m in Chem.SDMolSupplier(str(path), removeHs=False) if m is not None]
    lines = []
    for i, m in enumerate(mols):
        k = Chem.Mol(m)
        Chem.Kekulize(k, clearAromaticFlags=True)
        pos = k.GetConformer().GetPositions()
        lines.append("mol %d" % i)
        for a in k.GetAtoms():
            x, y, z = pos[a.GetIdx()]
            lines.append("atom %d %d %d %d %.4f %.4f %.4f" % (a.GetAtomicNum(), a.GetFormalCharge(),
                                                           a.GetIsotope(), a.GetTotalNumHs(), x, y, z))
        for b in k.GetBonds():
            lines.append("bond %d %d %d" % (b.GetBeginAtomIdx(), b.GetEndAtomIdx(), int(b.GetBondTypeAsDouble())))
        lines.append("end")
    return mols, lines


def ours(lines):
    program = example_program("kxstereo")
    out = subprocess.run([str(program)], input="\n".join(lines) + "\n", capture_output=True, text=True,
                         check=True).stdout
    result = []
    for line in out.splitlines():
        f = line.split()
        if f[0] == "mol":
            result.append({"centres": {}, "bonds": {}})
        elif f[0] == "centre":
            result[-1]["centres"][int(f[1])] = (int(f[2]), f[3], [int(x) for x in f[4:]])
        elif f[0] == "cistrans":
            bgn, end, r1, r2, v = map(int, f[1:])
            result[-1]["bonds"][frozenset((bgn, end))] = (bgn, end, r1, r2, v)
    return result


# Allowed reasons, each with the test that a row deserves it.
NITROGEN = "our chirality rules: a three-connected nitrogen with three different neighbours is a centre"
FLAT = "flat geometry"
UNRESOLVED = "CIP rules beyond 2 (our tree unresolved)"
EXPECTED_REASONS = {NITROGEN}  # the reasons these files show today


def rdkit_bond_value(bond):
    stereo = bond.GetStereo()
    if stereo in (Chem.BondStereo.STEREOCIS, Chem.BondStereo.STEREOZ):
        return 3
    if stereo in (Chem.BondStereo.STEREOTRANS, Chem.BondStereo.STEREOE):
        return 4
    return 0


def compare(name, index, m, o):
    """The disagreement rows of one molecule: (file, molecule, item, ours, RDKit's, reason)."""
    rows = []
    Chem.AssignStereochemistryFrom3D(m)
    theirs = dict(Chem.FindMolChiralCenters(m, includeUnassigned=True, useLegacyImplementation=True))
    rdCIPLabeler.AssignCIPLabels(m)
    for idx in sorted(set(theirs) | set(o["centres"])):
        atom = m.GetAtomWithIdx(idx)
        value, label, _ = o["centres"].get(idx, (0, "-", []))
        cip = atom.GetProp("_CIPCode") if atom.HasProp("_CIPCode") else "none"
        ours_text = label if value else ("flat" if idx in o["centres"] else "none")
        if (value and idx in theirs and label == cip) or (not value and idx not in theirs):
            continue  # the same label, or no stereo on either side (ours flat, theirs no centre)
        reason = None
        if value and idx not in theirs and atom.GetAtomicNum() == 7 and atom.GetDegree() == 3:
            reason = NITROGEN
        elif idx in o["centres"] and not value and idx in theirs:
            reason = FLAT
        elif value and idx in theirs and label == "-":
            reason = UNRESOLVED
        rows.append((name, index, "atom %d" % idx, ours_text, cip if idx in theirs else "none", reason))
    for bond in m.GetBonds():
        key = frozenset((bond.GetBeginAtomIdx(), bond.GetEndAtomIdx()))
        theirs_value = rdkit_bond_value(bond)
        ours_value = 0
        if key in o["bonds"]:
            bgn, end, r1, r2, v = o["bonds"][key]
            ours_value = v
            if v and theirs_value:
                s1, s2 = bond.GetStereoAtoms()
                if bond.GetBeginAtomIdx() != bgn:
                    s1, s2 = s2, s1
                if (s1 != r1) != (s2 != r2):
                    ours_value = 7 - v  # re-expressed for RDKit's stereo atoms
        if ours_value == theirs_value:
            continue
        rows.append((name, index, "bond %d" % bond.GetIdx(), ours_value, theirs_value, None))
    return rows


def test_stereo_from_3d_against_rdkit():
    rows = []
    for path in FILES:
        mols, lines = read(path)
        results = ours(lines)
        assert len(results) == len(mols)
        for i, (m, o) in enumerate(zip(mols, results)):
            rows.extend(compare(path.name, i, m, o))
    print("\n%-10s %5s %-9s %-6s %-6s %s" % ("file", "mol", "item", "ours", "rdkit", "reason"))
    for row in rows:
        print("%-10s %5d %-9s %-6s %-6s %s" % row)
    unexplained = [row for row in rows if row[5] is None]
    assert not unexplained, unexplained
    seen = collections.Counter(row[5] for row in rows)
    assert set(seen) == EXPECTED_REASONS, seen
