"""Selections after edits answer as on a molecule read with the edited contents; a KxSelect
refuses atoms of another molecule; the functions a user calls explain themselves."""

import os

import pytest

from corvane import kxchem, kxselect

EXAMPLE = os.path.join(os.path.dirname(__file__), os.pardir, "examples", "peptide_ligand.pdb")
TEXTS = ("water", "protein", "ligand", "solvent", "resn HOH", "organic")


def read_example():
    return next(iter(kxchem.kxmolistream(EXAMPLE)))


def counts(mol):
    return {text: kxselect.CountSelection(mol, text) for text in TEXTS}


def residue(name, number, chain="A"):
    r = kxchem.KxResidue()
    r.SetName(name)
    r.SetResidueNumber(number)
    r.SetChainID(chain)
    return r


def add_water_oxygen(mol):
    o = mol.NewAtom(8)
    o.SetName(" O  ")
    o.SetResidue(residue("HOH", 301))


def delete_first(name):
    def edit(mol):
        mol.DeleteAtom(next(a for a in mol.GetAtoms() if a.GetResidue().GetName() == name))
    return edit


def rename(old, new):
    def edit(mol):
        for atom in mol.GetAtoms():
            r = atom.GetResidue()
            if r.GetName() == old:
                r.SetName(new)
                atom.SetResidue(r)
    return edit


def add_bare_carbon(mol):
    mol.NewAtom(6)


# The example: 36 protein atoms, an acetate of 4 (the ligand), 6 waters and a zinc ion.
BEFORE = {"water": 6, "protein": 36, "ligand": 4, "solvent": 6, "resn HOH": 6, "organic": 4}
EDITS = [
    ("add a water oxygen", add_water_oxygen, {"water": 7, "solvent": 7, "resn HOH": 7}),
    ("add a carbon without residue record", add_bare_carbon, {"ligand": 5, "organic": 5}),
    ("delete a water", delete_first("HOH"), {"water": 5, "solvent": 5, "resn HOH": 5}),
    # The two oxygens of the acetate were organic through their bond to C1.
    ("delete a ligand atom", delete_first("ACT"), {"ligand": 3, "organic": 1}),
    ("rename the waters", rename("HOH", "LIG"),
     {"water": 0, "solvent": 0, "resn HOH": 0, "ligand": 10}),
    ("rename the serine", rename("SER", "HOH"),
     {"water": 13, "solvent": 13, "resn HOH": 13, "protein": 29, "organic": 10}),
    ("rename the acetate to glycerol", rename("ACT", "GOL"),
     {"ligand": 0, "solvent": 10, "organic": 4}),
]


@pytest.mark.parametrize("edit,expected", [(e, x) for _, e, x in EDITS],
                         ids=[name for name, _, _ in EDITS])
def test_component_keywords_follow_edits(edit, expected):
    mol = read_example()
    assert counts(mol) == BEFORE  # labels the molecule before the edit
    edit(mol)
    want = dict(BEFORE, **expected)
    assert counts(mol) == want
    # The same answers as a molecule that never had labels.
    assert counts(mol.CreateCopy()) == want


def test_a_kxselect_made_before_an_edit_keeps_its_cached_sets():
    mol = read_example()
    near = kxselect.KxSelect(mol, "water around 3.5")
    before = [a.GetIdx() for a in mol.GetAtoms() if near(a)]
    assert before
    for atom in mol.GetAtoms():
        if atom.GetResidue().GetName() == "HOH":
            mol.SetAtomCoords(atom, 500.0, 500.0, 500.0)
    assert [a.GetIdx() for a in mol.GetAtoms() if near(a)] == before  # its neighbour set
    assert kxselect.CountSelection(mol, "water around 3.5") == 0      # a fresh one
    assert not any(kxselect.KxSelect(mol, "water around 3.5")(a) for a in mol.GetAtoms())


def test_atoms_of_another_molecule_are_refused():
    mol, other = read_example(), read_example()
    stranger = other.GetAtoms()[0]
    for text in ("all", "water around 3.5", "byres ligand", "protein"):
        select = kxselect.KxSelect(mol, text)
        with pytest.raises(ValueError, match="belongs to another molecule"):
            select(stranger)
        assert select(mol.GetAtoms()[0]) in (True, False)


def test_functions_and_classes_a_user_calls_have_docstrings():
    for module, names in (
            (kxselect, ["CountSelection", "EvaluateSelection", "str_selector_set",
                        "selector_set", "parse_selector_set", "mol_to_selector_set",
                        "get_selector_string", "AtomBondSetFromString",
                        "AtomBondSetFromSelection", "AtomBondSetFromSelect", "KxSelect",
                        "KxSelection", "Selector", "SelectorSet", "StringSet",
                        "UnsignedIntVector", "KxResidueSelector", "KxHasResidueName",
                        "KxHasAtomNameAdvanced", "SelectionError"]),
            (kxchem, ["KxGraphMol", "KxMolBase", "KxAtomBase", "KxBondBase", "KxAtomBondSet",
                      "KxResidue", "kxmolistream", "KxReadMolecule",
                      "KxReadMoleculeFromString", "KxGetResidues", "KxGetAtomicSymbol",
                      "KxGetAtomicNum"])):
        assert module.__doc__
        for name in names:
            item = getattr(module, name)
            assert item.__doc__ and item.__doc__.strip(), name
            if isinstance(item, type):
                for attr, member in vars(item).items():
                    if callable(member) and not attr.startswith("_"):
                        assert member.__doc__, "%s.%s" % (name, attr)
    assert kxselect.CountSelection.__text_signature__ == "($module, mol, text, /)"


MAIN_JOB = os.path.join(os.path.dirname(__file__), os.pardir, "examples", "select_counts.py")


@pytest.mark.parametrize("entry,ligand", [
    (None, True),
    ("/usr/share/doc/python-biopython-doc/Tests/PDB/2XHE.pdb.gz", False),
    ("/usr/lib/python3/dist-packages/pdbfixer/tests/data/4JSV.pdb", True)])
def test_the_main_job_prints_no_empty_line(python, entry, ligand):
    done = python("import runpy, sys; sys.argv = %r; runpy.run_path(%r, run_name='__main__')"
                  % (["select_counts.py"] + ([entry] if entry else []), MAIN_JOB))
    assert done.returncode == 0, done.stderr
    lines = done.stdout.splitlines()
    assert lines and all(line.strip() and not line.rstrip().endswith(":") for line in lines)
    assert any(line.startswith("protein ") for line in lines)
    assert any(line.startswith("ligand around 5") for line in lines) == ligand


def test_the_main_job_fails_on_a_file_it_cannot_read(python, tmp_path):
    done = python("import runpy, sys; sys.argv = %r; runpy.run_path(%r, run_name='__main__')"
                  % (["select_counts.py", str(tmp_path)], MAIN_JOB))
    assert done.returncode == 1
    assert "it is a directory" in done.stderr
