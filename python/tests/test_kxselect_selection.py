"""Selections, functors, module functions and residue selectors on molecules built in Python."""

import gc

import pytest

from corvane import _kxselect, kxchem, kxselect


def build_chain(n=12):
    """A zig-zag of carbons along x with every third atom a nitrogen named N, the others CA,
    1.5 apart and bonded in sequence, plus one lone oxygen far away."""
    mol = kxchem.KxGraphMol()
    prev = None
    for i in range(n):
        atom = mol.NewAtom(7 if i % 3 == 0 else 6)
        atom.SetName(" N  " if i % 3 == 0 else " CA ")
        mol.SetAtomCoords(atom, 1.5 * i, 0.5 * (i % 2), 0.0)
        if prev is not None:
            mol.NewBond(prev, atom, 1)
        prev = atom
    far = mol.NewAtom(8)
    far.SetName(" O  ")
    mol.SetAtomCoords(far, 100.0, 0.0, 0.0)
    return mol


def reference(mol, keep):
    return [a.GetIdx() for a in mol.GetAtoms() if keep(a)]


TEXTS = {
    "": lambda a: True,
    "name CA": lambda a: a.GetName().strip() == "CA",
    "elem N or elem O": lambda a: a.GetAtomicNum() in (7, 8),
    "not elem C": lambda a: a.GetAtomicNum() != 6,
    "index 2-5": lambda a: 2 <= a.GetIdx() <= 5,
}


def test_evaluate_and_count_agree_with_python():
    mol = build_chain()
    for text, keep in TEXTS.items():
        picked = kxselect.EvaluateSelection(mol, text)
        assert type(picked) is tuple
        assert list(picked) == reference(mol, keep), text
        assert kxselect.CountSelection(mol, text) == len(picked), text
    assert kxselect.CountSelection(mol, "") == mol.NumAtoms()


def test_distance_selection_against_brute_force():
    mol = build_chain(30)
    atoms = list(mol.GetAtoms())
    coords = {a.GetIdx(): mol.GetAtomCoords(a) for a in atoms}
    centres = [a.GetIdx() for a in atoms if a.GetAtomicNum() == 7]
    for radius in (1.0, 1.6, 3.2, 5.0):
        def near(a):
            if a.GetIdx() in centres:
                return False
            x = coords[a.GetIdx()]
            return any(sum((p - q) ** 2 for p, q in zip(x, coords[c])) < radius * radius
                       for c in centres)
        got = kxselect.EvaluateSelection(mol, "elem N around %g" % radius)
        assert list(got) == reference(mol, near), radius


def test_functor_calls_copies_and_selections():
    mol = build_chain()
    by_text = kxselect.KxSelect(mol, "elem N")
    sel = kxselect.KxSelection.Parse("elem N")
    by_sel = kxselect.KxSelect(mol, sel)
    copy = kxselect.KxSelect(by_text)
    for atom in mol.GetAtoms():
        want = atom.GetAtomicNum() == 7
        assert by_text(atom) is want and by_sel(atom) is want and copy(atom) is want
    # The functor's own selection, not a copy, and its molecule.
    assert by_sel.GetSelection().ToCanonical() == sel.ToCanonical()
    assert not by_sel.GetSelection().thisown
    assert by_sel.GetMol().NumAtoms() == mol.NumAtoms()
    empty = kxselect.KxSelection.Parse("")
    assert empty.IsEmpty() and empty.ToCanonical() == "all"
    assert kxselect.KxSelection().IsEmpty()
    assert not sel.IsEmpty()
    assert kxselect.KxSelection(sel).ToCanonical() == "elem N"
    assert sel.ContainsPredicate(kxselect.PredicateType_ELEM)
    assert not sel.ContainsPredicate(kxselect.PredicateType_NAME)


def test_functor_keeps_its_molecule_alive():
    def make():
        return kxselect.KxSelect(build_chain(), "elem O")

    select = make()
    gc.collect()
    mol = select.GetMol()
    assert mol.NumAtoms() == 13
    atoms = list(mol.GetAtoms())
    del select
    gc.collect()
    # What GetMol returned keeps the functor, and with it the molecule, alive.
    assert [a.GetAtomicNum() for a in atoms][-1] == 8
    assert kxselect.CountSelection(mol, "elem O") == 1


def test_atom_bond_sets_hold_atoms_and_bonds_between_them():
    mol = build_chain(6)
    for make in (lambda: kxselect.AtomBondSetFromString(mol, "index 1-3"),
                 lambda: kxselect.AtomBondSetFromSelection(mol,
                                                           kxselect.KxSelection.Parse("index 1-3")),
                 lambda: kxselect.AtomBondSetFromSelect(kxselect.KxSelect(mol, "index 1-3"))):
        abs_ = make()
        assert isinstance(abs_, kxchem.KxAtomBondSet)
        assert abs_.NumAtoms() == 3
        # 1-2 and 2-3; the bonds 0-1 and 3-4 leave the set.
        assert abs_.NumBonds() == 2


def test_selector_sets_are_tuples_of_independent_copies():
    mol = build_chain(3)
    picked = kxselect.parse_selector_set("ALA:1: :A, GLY:2: :A;;\nGLY:9: :A,ALA:5: :B")
    assert type(picked) is tuple
    assert [s.ToString() for s in picked] == ["ALA:1: :A", "GLY:2: :A", "GLY:9: :A",
                                            "ALA:5: :B"]
    picked[0].name = "SER"
    assert kxselect.parse_selector_set("ALA:1: :A")[0].name == "ALA"
    assert kxselect.parse_selector_set("") == ()
    # Atoms without residue records all share the default residue.
    assert [s.ToString() for s in kxselect.mol_to_selector_set(mol)] == ["UNL:1: : "]
    assert kxselect.str_selector_set(mol, "elem N") == ("UNL:1: : ",)
    assert [s.ToString() for s in kxselect.selector_set(mol, "elem S")] == []
    assert len(kxselect.selector_set(kxselect.KxSelect(mol, ""))) == 1
    assert len(kxselect.selector_set(mol, kxselect.KxSelection())) == 1
    atom = next(iter(mol.GetAtoms()))
    assert kxselect.get_selector_string(atom) == "UNL:1: : "
    assert kxselect.Selector.FromAtom(atom).ToString() == "UNL:1: : "


def test_selector_values_and_order():
    s = kxselect.Selector()
    assert (s.name, s.residue_number, s.chain, s.insert_code) == ("", 0, "", " ")
    assert s.ToString() == ":0: :"
    assert kxselect.Selector("ALA", 3, "A").insert_code == " "
    assert kxselect.Selector("ALA", 3, "A", "").insert_code == ""
    a = kxselect.Selector.FromString(" ALA : 10 : : A ")
    assert (a.name, a.residue_number, a.insert_code, a.chain) == ("ALA", 10, " ", "A")
    # Chain first, then number, insert code, name.
    assert kxselect.Selector("GLY", 9, "A") < kxselect.Selector("ALA", 5, "B")
    assert kxselect.Selector("ALA", 5, "A") == kxselect.Selector("ALA", 5, "A")
    assert kxselect.Selector("ALA", 5, "A") != kxselect.Selector("ALA", 5, "A", "B")
    assert (s == None) is False and (s != None) is True  # noqa: E711
    with pytest.raises(TypeError):
        s < 5
    assert _kxselect.Selector___eq__(s, None) is NotImplemented


def test_atom_bond_sets_keep_their_molecule_alive():
    mol = build_chain(6)
    sets = [kxselect.AtomBondSetFromString(mol, "index 0-2"),
            kxselect.AtomBondSetFromSelection(mol, kxselect.KxSelection.Parse("index 0-2")),
            kxselect.AtomBondSetFromSelect(kxselect.KxSelect(mol, "index 0-2"))]
    del mol
    gc.collect()
    for abs_ in sets:
        assert [a.GetIdx() for a in abs_.GetAtoms()] == [0, 1, 2]
        assert abs_.GetParent().NumAtoms() == 7
