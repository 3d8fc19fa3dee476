"""Argument conversion, overload dispatch and error translation of the _kxselect wrappers."""

import pytest

from corvane import _kxselect, kxchem, kxselect

OVERLOAD_SELECT = (
    "Wrong number or type of arguments for overloaded function 'new_KxSelect'.\n"
    "  Possible C/C++ prototypes are:\n"
    "    KxSel::KxSelect::KxSelect(KxChem::KxMolBase &,KxSel::KxSelection const &)\n"
    "    KxSel::KxSelect::KxSelect(KxChem::KxMolBase &,std::string const &)\n"
    "    KxSel::KxSelect::KxSelect(KxSel::KxSelect const &)\n")
OVERLOAD_SELECTION = (
    "Wrong number or type of arguments for overloaded function 'new_KxSelection'.\n"
    "  Possible C/C++ prototypes are:\n"
    "    KxSel::KxSelection::KxSelection()\n"
    "    KxSel::KxSelection::KxSelection(KxSel::KxSelection const &)\n")
OVERLOAD_ERROR = (
    "Wrong number or type of arguments for overloaded function 'new_SelectionError'.\n"
    "  Possible C/C++ prototypes are:\n"
    "    KxSel::SelectionError::SelectionError(std::string const &)\n"
    "    KxSel::SelectionError::SelectionError(std::string const &,size_t)\n")
OVERLOAD_SELECTOR_SET = (
    "Wrong number or type of arguments for overloaded function 'selector_set'.\n"
    "  Possible C/C++ prototypes are:\n"
    "    KxSel::selector_set(KxChem::KxMolBase &,KxSel::KxSelection const &)\n"
    "    KxSel::selector_set(KxChem::KxMolBase &,std::string const &)\n"
    "    KxSel::selector_set(KxSel::KxSelect const &)\n")
OVERLOAD_SELECTOR = (
    "Wrong number or type of arguments for overloaded function 'new_Selector'.\n"
    "  Possible C/C++ prototypes are:\n"
    "    KxSel::Selector::Selector()\n"
    "    KxSel::Selector::Selector(std::string,int,std::string,std::string)\n"
    "    KxSel::Selector::Selector(std::string,int,std::string)\n")


def null_ref(function, argn, type_text):
    return "invalid null reference in method '%s', argument %d of type '%s'" % (
        function, argn, type_text)


def conv(function, argn, type_text):
    return "in method '%s', argument %d of type '%s'" % (function, argn, type_text)


@pytest.fixture
def mol():
    m = kxchem.KxGraphMol()
    c = m.NewAtom(6)
    c.SetName(" CA ")
    n = m.NewAtom(7)
    m.NewBond(c, n, 1)
    return m


@pytest.fixture
def cases(mol):
    k = _kxselect
    sel = kxselect.KxSelection.Parse("all")
    select = kxselect.KxSelect(mol, "all")
    atom = mol.GetAtoms()[0]
    return [
        (lambda: k.new_KxSelect(), TypeError, OVERLOAD_SELECT),
        (lambda: k.new_KxSelect(mol, None), TypeError,
         null_ref("new_KxSelect", 2, "std::string const &")),
        (lambda: k.new_KxSelect(None, "all"), TypeError, OVERLOAD_SELECT),
        (lambda: k.new_KxSelect("all", mol), TypeError, OVERLOAD_SELECT),
        (lambda: k.new_KxSelect(mol, "all", 3), TypeError,
         "new_KxSelect expected at most 2 arguments, got 3\nAdditional information:\n"
         + OVERLOAD_SELECT),
        (lambda: k.new_KxSelect(mol, b"all"), TypeError, OVERLOAD_SELECT),
        (lambda: k.KxSelection_ContainsPredicate(sel, 2**31), OverflowError,
         conv("KxSelection_ContainsPredicate", 2, "KxSel::PredicateType")),
        (lambda: k.KxSelection_ContainsPredicate(sel, 2.0), TypeError,
         conv("KxSelection_ContainsPredicate", 2, "KxSel::PredicateType")),
        (lambda: k.KxSelection_ContainsPredicate(mol, 1), TypeError,
         conv("KxSelection_ContainsPredicate", 1, "KxSel::KxSelection const *")),
        (lambda: k.new_KxSelection(mol), TypeError, OVERLOAD_SELECTION),
        (lambda: k.new_KxSelection(None), TypeError, OVERLOAD_SELECTION),
        (lambda: k.new_SelectionError("x", -1), TypeError, OVERLOAD_ERROR),
        (lambda: k.new_SelectionError(None), TypeError,
         null_ref("new_SelectionError", 1, "std::string const &")),
        (lambda: k.KxSelection_Parse(None), TypeError,
         null_ref("KxSelection_Parse", 1, "std::string const &")),
        (lambda: k.KxSelection_Parse(b"all"), TypeError,
         conv("KxSelection_Parse", 1, "std::string const &")),
        (lambda: k.KxSelection_Parse("\udc80"), TypeError,
         conv("KxSelection_Parse", 1, "std::string const &")),
        (lambda: k.KxSelection_Parse("resn ("), ValueError, None),
        (lambda: k.KxSelect_GetMol(sel), TypeError,
         conv("KxSelect_GetMol", 1, "KxSel::KxSelect const *")),
        (lambda: k.KxSelect___call__(select), TypeError,
         "KxSelect___call__ expected 2 arguments, got 1"),
        (lambda: k.KxSelect___call__(select, mol), TypeError,
         "Expected KxAtomBase-derived object."),
        (lambda: k.KxSelect___call__(select, None), TypeError, "Null reference."),
        (lambda: k.CountSelection(None, "all"), TypeError, "Null reference."),
        (lambda: k.CountSelection("mol", "all"), TypeError, "Expected KxMolBase-derived object."),
        (lambda: k.CountSelection(mol, None), TypeError,
         null_ref("CountSelection", 2, "std::string const &")),
        (lambda: k.EvaluateSelection(mol, 5), TypeError,
         conv("EvaluateSelection", 2, "std::string const &")),
        (lambda: k.str_selector_set(mol, None), TypeError,
         null_ref("str_selector_set", 2, "std::string const &")),
        (lambda: k.selector_set(mol, None), TypeError,
         null_ref("selector_set", 2, "std::string const &")),
        (lambda: k.selector_set(), TypeError, OVERLOAD_SELECTOR_SET),
        (lambda: k.selector_set(mol, "all", 1), TypeError,
         "selector_set expected at most 2 arguments, got 3\nAdditional information:\n"
         + OVERLOAD_SELECTOR_SET),
        (lambda: k.parse_selector_set(None), TypeError,
         null_ref("parse_selector_set", 1, "std::string const &")),
        (lambda: k.parse_selector_set("ALA:10:A"), ValueError,
         "Invalid selector format: ALA:10:A (expected NAME:NUMBER:ICODE:CHAIN)"),
        (lambda: k.get_selector_string(mol), TypeError, "Expected KxAtomBase-derived object."),
        (lambda: k.AtomBondSetFromSelect(None), TypeError,
         null_ref("AtomBondSetFromSelect", 1, "KxSel::KxSelect const &")),
        (lambda: k.AtomBondSetFromSelect(sel), TypeError,
         conv("AtomBondSetFromSelect", 1, "KxSel::KxSelect const &")),
        (lambda: k.AtomBondSetFromSelection(mol, None), TypeError,
         null_ref("AtomBondSetFromSelection", 2, "KxSel::KxSelection const &")),
        (lambda: k.AtomBondSetFromString(mol, "resn ("), ValueError, None),
        (lambda: k.delete_KxSelect(sel), TypeError,
         conv("delete_KxSelect", 1, "KxSel::KxSelect *")),
        (lambda: k.new_Selector("A", 1), TypeError, OVERLOAD_SELECTOR),
        (lambda: k.new_Selector("A", 1.0, "B"), TypeError, OVERLOAD_SELECTOR),
        (lambda: k.new_Selector(None, 1, "B"), TypeError, conv("new_Selector", 1, "std::string")),
        (lambda: k.Selector_residue_number_set(kxselect.Selector(), 2**31), OverflowError,
         conv("Selector_residue_number_set", 2, "int")),
        (lambda: k.Selector_FromString("ALA:1x: :A"), ValueError,
         "Invalid residue number in selector: 1x"),
        (lambda: k.Selector_FromAtom(atom.GetParent()), TypeError,
         "Expected KxAtomBase-derived object."),
    ]


def test_error_texts(cases):
    for index, (call, kind, text) in enumerate(cases):
        with pytest.raises(kind) as info:
            call()
        if text is not None:
            assert str(info.value) == text, index


def test_parse_errors_carry_the_parsers_message(mol):
    with pytest.raises(ValueError) as parsed:
        kxselect.KxSelection.Parse("resn (")
    message = str(parsed.value)
    assert "resn (" in message
    # Every entry point that parses raises the same ValueError, not TypeError.
    for call in (lambda: kxselect.KxSelect(mol, "resn ("),
                 lambda: kxselect.EvaluateSelection(mol, "resn ("),
                 lambda: kxselect.CountSelection(mol, "resn ("),
                 lambda: kxselect.str_selector_set(mol, "resn ("),
                 lambda: kxselect.selector_set(mol, "resn (")):
        with pytest.raises(ValueError) as info:
            call()
        assert str(info.value) == message


def test_texts_keep_embedded_nul(mol):
    # Cut at the NUL the text would parse; whole, it does not.
    assert kxselect.CountSelection(mol, "name CA") == 1
    with pytest.raises(ValueError):
        kxselect.CountSelection(mol, "name CA\0")


def test_numbers_and_truth_values():
    sel = kxselect.KxSelection.Parse("elem C or elem N")
    # True counts as 1 where an int is expected; any 32-bit value is passed on.
    assert sel.ContainsPredicate(True) is True
    assert sel.ContainsPredicate(99) is False
    assert sel.ContainsPredicate(-2**31) is False
    s = kxselect.Selector("ALA", 5, "A")
    s.residue_number = True
    assert s.residue_number == 1
    # size_t: the full unsigned 64-bit range.
    err = kxselect.SelectionError("x", 2**64 - 1)
    assert err.Position() == 2**64 - 1
    with pytest.raises(TypeError):
        kxselect.SelectionError("x", 2**64)


def test_molecule_arguments_through_subclasses_and_this_chains(mol):
    class MyMol(kxchem.KxMolBase):
        def __init__(self, inner):
            self.this = inner.this

    assert kxselect.CountSelection(MyMol(mol), "") == 2

    class Wrapper:
        def __init__(self, inner):
            self.this = inner

    # A "this" that is itself a proxy is followed to its pointer object.
    assert kxselect.CountSelection(Wrapper(mol), "elem N") == 1

    class Hollow(kxchem.KxMolBase):
        def __init__(self):
            pass

    with pytest.raises(TypeError, match="^Expected KxMolBase-derived object.$"):
        kxselect.CountSelection(Hollow(), "")


def test_delete_clears_ownership(mol):
    sel = kxselect.KxSelection.Parse("elem C")
    assert sel.thisown
    _kxselect.delete_KxSelection(sel)
    assert not sel.thisown
    del sel  # the pointer object goes without destroying the selection a second time
    _kxselect.delete_KxSelection(None)
