"""Reads a structure and prints how many atoms a few selections pick.

    python3 select_counts.py [structure.pdb[.gz]] [selection ...]

Without selections it counts what means something for any entry: its atoms, protein, water
and ligands, and what lies around the ligands. Only the first molecule (model) is used. A
file that gives no molecule is reported and the program exits with status 1.
"""

import os
import sys

from corvane import kxchem, kxselect

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_FILE = os.path.join(HERE, "peptide_ligand.pdb")
DEFAULT_SELECTIONS = ["all", "protein", "protein and name CA", "backbone", "water",
                      "water around 3.5 and protein", "ligand"]
# Counted only when the entry has a ligand.
AROUND_LIGAND = ["ligand around 5", "byres (ligand around 5) and protein"]
LISTED = 8  # residues named per line


def residue_line(mol, title, text):
    residues = kxselect.str_selector_set(mol, text)
    if not residues:
        return "%s: none" % title
    residues = list(residues)
    shown = ", ".join(residues[:LISTED])
    more = " and %d more" % (len(residues) - LISTED) if len(residues) > LISTED else ""
    return "%s (%d): %s%s" % (title, len(residues), shown, more)


def main(argv):
    path = argv[1] if len(argv) > 1 else DEFAULT_FILE
    texts = argv[2:] or DEFAULT_SELECTIONS
    mol = next(iter(kxchem.kxmolistream(path)), None)
    if mol is None:
        print("no molecule read from %s" % path, file=sys.stderr)
        return 1
    residues = mol.GetResidues()
    chains = {r.GetChainID() for r in residues}
    print("%s: %d atoms, %d bonds, %d residues, %d chain%s" %
          (os.path.basename(path), mol.NumAtoms(), mol.NumBonds(), len(residues), len(chains),
           "" if len(chains) == 1 else "s"))
    defaults = not argv[2:]
    if defaults and kxselect.CountSelection(mol, "ligand"):
        texts = texts + AROUND_LIGAND
    for text in texts:
        try:
            count = kxselect.CountSelection(mol, text)
        except ValueError as e:
            print("%-38s error: %s" % (text, e))
            continue
        print("%-38s %6d" % (text, count))
    if defaults:
        print(residue_line(mol, "ligand residues", "ligand"))
        if kxselect.CountSelection(mol, "ligand"):
            print(residue_line(mol, "protein residues within 5 A of a ligand",
                               "byres (ligand around 5) and protein"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
