#!/usr/bin/python3
"""Writes python/tests/layout2d_ring_systems.smi, the hard ring systems the 2D layout tests draw.

From Debian's rdkit-data 202209.3-1 (NCI first_5K; the PubChem examples of the NIBR
hit-triaging filters; the ChEMBL sample of the NIBR examples and the ChEMBL molecules of the
PAINS tests; ZINC's SA-score set; NCI first_200 and PubChem 200 SD files) and
chemical-structures-data 2.2.dfsg.0-20 (its CML files, read with python3-openbabel 3.1.1): every
molecule of 8 to 150 atoms, once by RDKit's canonical SMILES, that holds a ring of 12 or more
atoms (macrocycle), two smallest rings sharing more than two atoms (bridged), a ring system of
four or more rings with eight or more non-aromatic ring atoms (polycyclic natural products and
steroids), or two or more pyranoses (sugars). Each line is the SMILES, a title naming the source
and its identifier, and the reasons it was picked.

    /usr/bin/python3 tools/gen_layout2d_ring_systems.py > python/tests/layout2d_ring_systems.smi
"""
import csv
import os

from openbabel import openbabel, pybel
from rdkit import Chem, RDLogger

RDLogger.DisableLog("rdApp.*")
openbabel.obErrorLog.SetOutputLevel(0)

RDKIT = "/usr/share/RDKit/"
CML_DIR = "/usr/share/chemical-structures"
PYRANOSE = Chem.MolFromSmarts("[OX2;R1]1[CR1][CR1][CR1][CR1][CR1]1")


def sources():
    """(SMILES, title) in a fixed order."""
    out = []
    with open(RDKIT + "Data/NCI/first_5K.smi") as f:
        out += [(w[0], "nci-" + w[1]) for w in (line.split() for line in f) if len(w) >= 2]
    with open(RDKIT + "Contrib/NIBRSubstructureFilters/SubstructureFilter_HitTriaging_wPubChemExamples.csv",
              newline="") as f:
        rows = list(csv.reader(f))
    head = rows[0]
    for row in rows[1:]:
        for k in range(1, 6):
            smiles, cid = row[head.index("EX%d" % k)], row[head.index("CID_Ex%d" % k)]
            if smiles:
                out.append((smiles, "pubchem-" + cid))
    with open(RDKIT + "Data/Pains/test_data/test_set3.txt") as f:
        out += [(w[2], "chembl-" + w[3]) for w in (line.split() for line in f if not line.startswith("#"))
                if len(w) > 3]
    with open(RDKIT + "Contrib/SA_Score/data/zim.100.txt") as f:
        out += [(w[0], "zim-" + w[1]) for w in (line.split() for line in f) if len(w) > 1]
    with open(RDKIT + "Contrib/NIBRSubstructureFilters/examples/chembl24_structs_randomtestSample_100.csv",
              newline="") as f:
        out += [(row[1], "chembl-" + row[2]) for row in list(csv.reader(f))[1:]]
    for path in ("Data/NCI/first_200.props.sdf", "Projects/DbCLI/testData/pubchem.200.sdf"):
        prefix = os.path.basename(path).split(".")[0]
        out += [(Chem.MolToSmiles(m), prefix + "-" + m.GetProp("_Name")) for m in Chem.SDMolSupplier(RDKIT + path)
                if m is not None]
    for root, _, names in sorted(os.walk(CML_DIR)):
        for name in sorted(names):
            if name.endswith(".cml"):
                for mol in pybel.readfile("cml", os.path.join(root, name)):
                    words = mol.write("smi").split()
                    if words:
                        out.append((words[0], "cs-" + name[:-4]))
    return out


def reasons(mol):
    rings = [set(r) for r in mol.GetRingInfo().AtomRings()]
    systems = []
    for ring in rings:
        joined = [s for s in systems if len(s[0] & ring) >= 2]
        for s in joined:
            systems.remove(s)
        systems.append((set().union(ring, *[s[0] for s in joined]), 1 + sum(s[1] for s in joined)))
    out = []
    if max((len(r) for r in rings), default=0) >= 12:
        out.append("macro")
    if any(len(rings[i] & rings[j]) > 2 for i in range(len(rings)) for j in range(i + 1, len(rings))):
        out.append("bridged")
    flat = sum(1 for a in mol.GetAtoms() if a.IsInRing() and not a.GetIsAromatic())
    if max((s[1] for s in systems), default=0) >= 4 and flat >= 8:
        out.append("polycyclic")
    if len(mol.GetSubstructMatches(PYRANOSE)) >= 2:
        out.append("sugar")
    return out


def main():
    seen = set()
    for smiles, title in sources():
        mol = Chem.MolFromSmiles(smiles)
        if mol is None or not 8 <= mol.GetNumAtoms() <= 150:
            continue
        canonical = Chem.MolToSmiles(mol)
        why = reasons(mol)
        if not why or canonical in seen:
            continue
        seen.add(canonical)
        print(smiles, title, "+".join(why))


if __name__ == "__main__":
    main()
