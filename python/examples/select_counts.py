"""Reads a structure and prints how many atoms a few selections pick.

    python3 select_counts.py [structure.pdb] [selection ...]
"""

import os
import sys

from corvane import kxchem, kxselect

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_FILE = os.path.join(HERE, "peptide_ligand.pdb")
DEFAULT_SELECTIONS = ["all", "protein", "backbone", "name CA", "ligand", "water",
                      "water around 3.5", "byres (ligand around 4)", "resi 2-4 and not backbone"]


def main(argv):
    path = argv[1] if len(argv) > 1 else DEFAULT_FILE
    texts = argv[2:] or DEFAULT_SELECTIONS
    mols = list(kxchem.kxmolistream(path))
    if not mols:
        print("no molecule read from %s" % path, file=sys.stderr)
        return 1
    mol = mols[0]
    print("%s: %d atoms, %d bonds" % (os.path.basename(path), mol.NumAtoms(), mol.NumBonds()))
    for text in texts:
        try:
            count = kxselect.CountSelection(mol, text)
        except ValueError as e:
            print("%-28s error: %s" % (text, e))
            continue
        print("%-28s %5d" % (text, count))
    print("residues near the ligand: %s" %
          ", ".join(kxselect.str_selector_set(mol, "byres (ligand around 4) and not ligand")))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
