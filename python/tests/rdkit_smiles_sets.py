"""The SMILES sets shipped with rdkit-data that the notation tests read, as (set, id, smiles)."""

import csv
import pathlib

DATA = pathlib.Path("/usr/share/RDKit")
SETS = ("wehi", "nci", "freewilson", "fraggle", "nibr")


def read_smiles_sets(names=SETS):
    """(set, id, smiles) of every text of the named sets, sets in the order of SETS, texts in
    file order: the PAINS test set of WEHI, the first 5,000 NCI structures, a ChEMBL Free-Wilson
    series, the fraggle actives and the PubChem examples of the NIBR substructure filters."""
    out = []
    if "wehi" in names:
        with open(DATA / "Data/Pains/test_data/wehi_mols.csv", newline="") as f:
            out += [("wehi", row[1], row[0]) for row in csv.reader(f)]
    if "nci" in names:
        for line in open(DATA / "Data/NCI/first_5K.smi"):
            smiles, number = line.rstrip("\n").split("\t")
            out.append(("nci", "NCI-" + number, smiles))
    for name, path in (("freewilson", "Contrib/FreeWilson/data/CHEMBL2321810.smi"),
                       ("fraggle", "Contrib/fraggle/data/ChEMBL_11265_actives.smi")):
        if name in names:
            for line in open(DATA / path):
                if line.strip():
                    smiles, ident = line.split()[:2]
                    out.append((name, ident, smiles))
    if "nibr" in names:
        nibr = "Contrib/NIBRSubstructureFilters/SubstructureFilter_HitTriaging_wPubChemExamples.csv"
        with open(DATA / nibr, newline="") as f:
            for row in csv.DictReader(f):
                for k in range(1, 6):
                    if row["EX%d" % k]:
                        out.append(("nibr", "CID" + row["CID_Ex%d" % k], row["EX%d" % k]))
    return out
