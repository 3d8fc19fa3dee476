#!/usr/bin/python3
"""CountSelection beside MDAnalysis select_atoms on one 100,000-atom structure, in one run.

The structure is 2XHE (Debian python-biopython-doc) tiled 16 times with gemmi, each copy shifted
and given chain ids of its own, written to a PDB file that both read. Prints, per selection, the
best of several timings, the counts of both and the ratio MDAnalysis / kx.

    PYTHONPATH=build/py/python /usr/bin/python3 bench/kxselect_vs_mdanalysis.py
"""

import os
import string
import sys
import tempfile
import time
import warnings

import gemmi

from corvane import kxchem, kxselect

SOURCE = "/usr/share/doc/python-biopython-doc/Tests/PDB/2XHE.pdb.gz"
COPIES = 16
# kx selection text, MDAnalysis selection text
SELECTIONS = [
    ("name CA", "name CA"),
    ("resn HOH", "resname HOH"),
    ("chain A", "chainID A"),
    ("resi 10-20", "resid 10:20"),
    ("backbone", "backbone"),
    ("protein and name CA", "protein and name CA"),
    ("chain A and backbone", "chainID A and backbone"),
    ("resn HOH expand 5", "(around 5 resname HOH) or resname HOH"),
    ("water around 3.5", "around 3.5 resname HOH"),
    ("byres (resn HOH around 3.5)", "byres (around 3.5 resname HOH)"),
]


def tiled_structure(path):
    src = gemmi.read_structure(SOURCE)
    src.remove_alternative_conformations()
    out = gemmi.Structure()
    out.cell = gemmi.UnitCell()
    model = gemmi.Model("1")
    names = iter(string.ascii_uppercase + string.ascii_lowercase + string.digits)
    for copy in range(COPIES):
        shift = gemmi.Position(80.0 * (copy % 4), 80.0 * (copy // 4), 0.0)
        for chain in src[0]:
            new = gemmi.Chain(next(names))
            for res in chain:
                new.add_residue(res)
            for res in new:
                for atom in res:
                    atom.pos = atom.pos + shift
            model.add_chain(new)
    out.add_model(model)
    out.setup_entities()
    out.write_pdb(path)
    return model.count_atom_sites()


def best_of(call, repeats):
    best = None
    for _ in range(repeats):
        start = time.perf_counter()
        result = call()
        elapsed = time.perf_counter() - start
        best = elapsed if best is None or elapsed < best else best
    return best, result


def main():
    import MDAnalysis

    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "2xhe_tiled.pdb")
        atoms = tiled_structure(path)
        mol = next(iter(kxchem.kxmolistream(path)))
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            universe = MDAnalysis.Universe(path)
    print(f"{os.path.basename(SOURCE)} x {COPIES}: gemmi {atoms} atoms, kx {mol.NumAtoms()}, "
          f"MDAnalysis {len(universe.atoms)}")
    print(f"{'selection':30} {'kx ms':>9} {'MDA ms':>9} {'ratio':>7} {'kx n':>7} {'MDA n':>7}")
    for kx_text, mda_text in SELECTIONS:
        kx_time, kx_count = best_of(lambda: kxselect.CountSelection(mol, kx_text), 5)
        mda_time, mda_count = best_of(lambda: len(universe.select_atoms(mda_text)), 5)
        print(f"{kx_text:30} {kx_time * 1e3:9.2f} {mda_time * 1e3:9.2f} "
              f"{mda_time / kx_time:7.2f} {kx_count:7d} {mda_count:7d}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
