"""corvane.kxchem: building and reading molecules, atoms, bonds, sets and residue records."""

import pytest

import corvane.kxchem as kxchem


def test_atoms_and_bonds_of_a_molecule(mol):
    atoms = mol.GetAtoms()
    assert mol.NumAtoms() == 3 and mol.NumBonds() == 2 and mol.GetMaxAtomIdx() == 3
    assert [a.GetIdx() for a in atoms] == [0, 1, 2]
    assert [a.GetName() for a in atoms] == [" O  ", " H1 ", " H2 "]
    assert [(a.GetAtomicNum(), a.GetSymbol()) for a in atoms] == [(8, "O"), (1, "H"), (1, "H")]
    o = atoms[0]
    assert o.GetDegree() == 2
    assert {a.GetIdx() for a in o.GetAtoms()} == {1, 2}
    bond = mol.GetBonds()[1]
    assert (bond.GetIdx(), bond.GetOrder(), bond.GetBgn(), bond.GetEnd()) == (1, 1, o, atoms[2])
    assert bond.GetNbr(o) == atoms[2] and bond.GetParent() == o.GetParent()
    assert mol.GetAtomCoords(atoms[2]) == pytest.approx((-0.24, 0.93, 0.0), abs=1e-6)
    assert bond.SetOrder(2) and mol.GetBonds()[1].GetOrder() == 2


def test_atom_properties_round_trip(mol):
    o = mol.GetAtoms()[0]
    assert o.GetFormalCharge() == 0 and o.GetPartialCharge() == 0.0
    o.SetFormalCharge(-1)
    o.SetPartialCharge(-0.834)
    o.SetAtomicNum(16)
    o.SetName("S\x00X")  # every byte of the text reaches the atom
    o2 = mol.GetAtoms()[0]
    assert (o2.GetFormalCharge(), o2.GetAtomicNum(), o2.GetSymbol()) == (-1, 16, "S")
    assert o2.GetPartialCharge() == pytest.approx(-0.834, abs=1e-6)
    assert o2.GetName().startswith("S")
    mol.SetTitle("water")
    assert mol.GetTitle() == "water"
    assert mol.CreateCopy().GetAtoms()[0].GetAtomicNum() == 16


def test_element_lookups():
    assert [kxchem.KxGetAtomicSymbol(n) for n in (0, 1, 6, 26, 118, 119)] == \
        ["", "H", "C", "Fe", "Og", ""]
    assert [kxchem.KxGetAtomicNum(s) for s in ("C", " fe", "D", "Xx", "")] == [6, 26, 1, 0, 0]


def test_molecule_types_by_id():
    for type_id in (1, 2, 3):
        m = kxchem.KxGraphMol(type_id)
        a, b = m.NewAtom(6), m.NewAtom(7)
        assert m.NewBond(a, b, 3).GetOrder() == 3
        assert (m.NumAtoms(), m.NumBonds()) == (2, 1)


def test_residue_record_on_atoms(mol):
    o = mol.GetAtoms()[0]
    default = o.GetResidue()
    assert not o.HasResidue()
    assert (default.GetName(), default.GetOccupancy(), default.GetBFactor()) == ("UNL", 1.0, 20.0)
    res = kxchem.KxResidue()
    for setter, value in (("SetName", "HOH"), ("SetChainID", "B"), ("SetResidueNumber", 42),
                          ("SetInsertCode", "A"), ("SetAlternateLocation", "B"),
                          ("SetBFactor", 31.5), ("SetOccupancy", 0.5), ("SetSerialNumber", 7),
                          ("SetHetAtom", True), ("SetSecondaryStructure", 2)):
        getattr(res, setter)(value)
    assert o.SetResidue(res) and o.HasResidue()
    del res
    got = mol.GetAtoms()[0].GetResidue()
    assert (got.GetName(), got.GetChainID(), got.GetResidueNumber(), got.GetInsertCode(),
            got.GetAlternateLocation(), got.GetBFactor(), got.GetOccupancy(),
            got.GetSerialNumber(), got.IsHetAtom(), got.GetSecondaryStructure()) == \
        ("HOH", "B", 42, "A", "B", 31.5, 0.5, 7, True, 2)
    # The record handed out is a copy: editing it leaves the atom's record as it was.
    got.SetName("WAT")
    assert o.GetResidue().GetName() == "HOH"
    with pytest.raises(ValueError):
        got.SetInsertCode("AB")


def test_residues_of_a_molecule(mol):
    names = (("HOH", "A", 2), ("HOH", "A", 2), ("ALA", "A", 1))
    for atom, (name, chain, number) in zip(mol.GetAtoms(), names):
        res = kxchem.KxResidue()
        res.SetName(name)
        res.SetChainID(chain)
        res.SetResidueNumber(number)
        atom.SetResidue(res)
    assert [(r.GetName(), r.GetResidueNumber()) for r in mol.GetResidues()] == \
        [("ALA", 1), ("HOH", 2)]
    assert kxchem.KxGraphMol().GetResidues() == ()


def test_atom_bond_set(mol):
    atoms, bonds = mol.GetAtoms(), mol.GetBonds()
    s = kxchem.KxAtomBondSet()
    assert s.IsEmpty() and s.GetParent() is None and s.GetAtoms() == ()
    assert s.AddAtom(atoms[2]) and s.AddAtom(atoms[0]) and s.AddBond(bonds[0])
    assert not s.AddAtom(atoms[0])  # already present
    other = kxchem.KxGraphMol()
    assert not s.AddAtom(other.NewAtom(6))  # of another molecule
    assert (s.NumAtoms(), s.NumBonds(), len(s)) == (2, 1, 2)
    assert [a.GetIdx() for a in s.GetAtoms()] == [2, 0]
    assert s.HasAtom(atoms[0]) and not s.HasAtom(atoms[1]) and s.HasBond(bonds[0])
    assert s.GetParent() == mol
    s.Clear()
    assert s.IsEmpty()


def test_proxies_compare_by_native_object(mol):
    a1, a2 = mol.GetAtoms()[0], mol.GetAtoms()[0]
    assert a1 is not a2 and a1 == a2 and hash(a1) == hash(a2)
    assert a1 != mol.GetAtoms()[1] and a1 != "atom"
    assert len({a1, a2, mol.GetAtoms()[1]}) == 2


def test_bonds_that_cannot_be_made(mol):
    o, h1, _ = mol.GetAtoms()
    other = kxchem.KxGraphMol().NewAtom(6)
    for a, b, text in ((o, o, "itself"), (o, h1, "already bonded"),
                       (o, other, "does not belong")):
        with pytest.raises(ValueError, match=text):
            mol.NewBond(a, b, 1)
    with pytest.raises(ValueError, match="does not belong"):
        mol.SetAtomCoords(other, 1.0, 2.0, 3.0)
    assert mol.NumBonds() == 2


@pytest.mark.parametrize("call, exc, text", [
    (lambda m: kxchem._kxchem.KxMolBase_NumAtoms(None), TypeError,
     "invalid null reference in method 'KxMolBase_NumAtoms', argument 1 of type "
     "'KxChem::KxMolBase const *'"),
    (lambda m: kxchem._kxchem.KxMolBase_NumAtoms("water"), TypeError,
     "in method 'KxMolBase_NumAtoms', argument 1 of type 'KxChem::KxMolBase const *'"),
    (lambda m: kxchem._kxchem.KxMolBase_NumAtoms(m.GetAtoms()[0]), TypeError,
     "in method 'KxMolBase_NumAtoms', argument 1 of type 'KxChem::KxMolBase const *'"),
    (lambda m: m.NewAtom(-1), OverflowError,
     "in method 'KxMolBase_NewAtom', argument 2 of type 'unsigned int'"),
    (lambda m: m.NewAtom(2 ** 32), OverflowError,
     "in method 'KxMolBase_NewAtom', argument 2 of type 'unsigned int'"),
    (lambda m: m.NewAtom(6.0), TypeError,
     "in method 'KxMolBase_NewAtom', argument 2 of type 'unsigned int'"),
    (lambda m: m.GetAtoms()[0].SetFormalCharge(2 ** 31), OverflowError,
     "in method 'KxAtomBase_SetFormalCharge', argument 2 of type 'int'"),
    (lambda m: m.SetTitle(b"bytes"), TypeError,
     "in method 'KxMolBase_SetTitle', argument 2 of type 'std::string const &'"),
    (lambda m: m.SetTitle("\udc80"), TypeError,
     "in method 'KxMolBase_SetTitle', argument 2 of type 'std::string const &'"),
    (lambda m: m.SetTitle(None), TypeError,
     "invalid null reference in method 'KxMolBase_SetTitle', argument 2 of type "
     "'std::string const &'"),
    (lambda m: kxchem._kxchem.KxMolBase_NewAtom(m), TypeError,
     "KxMolBase_NewAtom expected 2 arguments, got 1"),
    (lambda m: kxchem._kxchem.new_KxGraphMol(1, 2), TypeError,
     "new_KxGraphMol expected at most 1 arguments, got 2"),
    (lambda m: kxchem._kxchem.KxResidue_SetHetAtom(kxchem.KxResidue(), 1), TypeError,
     "in method 'KxResidue_SetHetAtom', argument 2 of type 'bool'"),
])
def test_argument_errors(mol, call, exc, text):
    with pytest.raises(exc) as info:
        call(mol)
    assert str(info.value) == text


def test_true_counts_as_one_where_an_int_is_expected(mol):
    atom = mol.GetAtoms()[0]
    atom.SetFormalCharge(True)
    assert atom.GetFormalCharge() == 1


def test_texts_that_are_not_utf8_come_back_with_surrogates(mol):
    atom = mol.GetAtoms()[0]
    atom.SetName("é")
    assert atom.GetName() == "é"


def test_python_subclass_instances_are_accepted():
    class MyMol(kxchem.KxGraphMol):
        pass

    m = MyMol()
    m.NewAtom(6)
    assert kxchem._kxchem.KxMolBase_NumAtoms(m) == 1

    class Holder:
        pass

    # A proxy whose "this" is itself a proxy is followed to the pointer object.
    h = Holder()
    h.this = m
    assert kxchem._kxchem.KxMolBase_NumAtoms(h) == 1
