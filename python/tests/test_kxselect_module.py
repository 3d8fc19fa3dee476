"""The _kxselect module: constants, method table, shared type table and proxy registration."""

import os
import subprocess
import sys

import pytest

import corvane
from corvane import _kxselect, kxchem, kxselect

PREDICATE_TYPES = [
    "AND", "OR", "NOT", "XOR", "NAME", "RESN", "RESI", "CHAIN", "ELEM", "INDEX", "ID", "ALT",
    "B_FACTOR", "FRAGMENT", "SECONDARY_STRUCTURE", "PROTEIN", "LIGAND", "WATER", "SOLVENT",
    "ORGANIC", "BACKBONE", "METAL", "CAPPING", "HEAVY", "HYDROGEN", "POLAR_HYDROGEN",
    "NONPOLAR_HYDROGEN", "BY_RES", "BY_CHAIN", "AROUND", "EXPAND", "BEYOND", "HELIX", "SHEET",
    "TURN", "LOOP", "ALL_MATCH", "NO_MATCH",
]


def test_integer_constants():
    assert (_kxselect.KXSELECT_VERSION_MAJOR, _kxselect.KXSELECT_VERSION_MINOR,
            _kxselect.KXSELECT_VERSION_PATCH) == (1, 4, 1)
    for value, name in enumerate(PREDICATE_TYPES):
        assert getattr(_kxselect, "PredicateType_" + name) == value, name
        assert getattr(kxselect, "PredicateType_" + name) == value
    ints = [n for n, v in vars(_kxselect).items() if type(v) is int]
    assert len(ints) == 41
    # Added in table order: version first, then the predicate types by value.
    order = [n for n in vars(_kxselect) if n in ints]
    assert order[:3] == ["KXSELECT_VERSION_MAJOR", "KXSELECT_VERSION_MINOR",
                         "KXSELECT_VERSION_PATCH"]
    assert order[3:] == ["PredicateType_" + n for n in PREDICATE_TYPES]


def test_calling_kinds():
    # Single-object entries take their argument directly, varargs ones a tuple.
    sel = kxselect.KxSelection.Parse("name CA")
    assert _kxselect.KxSelection_ToCanonical(sel) == "name CA"
    with pytest.raises(TypeError, match="KxSelection_ContainsPredicate expected 2 arguments, got 1"):
        _kxselect.KxSelection_ContainsPredicate(sel)
    with pytest.raises(TypeError, match="got none|takes exactly one argument"):
        _kxselect.KxSelection_IsEmpty()


def test_pointer_objects_print_their_type():
    sel = kxselect.KxSelection()
    assert repr(sel.this).startswith("<Swig Object of type 'KxSel::KxSelection *' at 0x")
    sel_type = type(sel.this)
    assert sel_type.__module__ == "swig_runtime_data5" and sel_type.__qualname__ == "SwigPyObject"
    # The printable form of the selector record is its last alternative.
    s = kxselect.Selector()
    assert "'KxSel::Selector *'" in repr(s.this)
    bare = _kxselect.new_SelectionError("boom", 7)
    assert "'KxSel::SelectionError *'" in repr(bare)
    err = kxselect.SelectionError.__new__(kxselect.SelectionError)
    _kxselect.SelectionError_swiginit(err, bare)
    assert err.Position() == 7


def test_swiginit_chains_pointer_objects():
    sel = kxselect.KxSelection.Parse("elem C")
    other = kxselect.KxSelection.Parse("elem N")
    # Any pointer object is accepted; the second one is chained behind the first.
    _kxselect.KxSelection_swiginit(sel, _kxselect.new_SelectionError("x"))
    assert sel.ToCanonical() == "elem C"
    with pytest.raises(TypeError, match="Attempt to append a non SwigPyObject"):
        _kxselect.KxSelection_swiginit(other, 5)
    err = kxselect.SelectionError.__new__(kxselect.SelectionError)
    err.this = sel.this.next()
    assert err.Position() == 0


def test_results_are_instances_of_registered_classes():
    mol = kxchem.KxGraphMol()
    mol.NewAtom(6)
    select = kxselect.KxSelect(mol, "all")
    assert type(kxselect.KxSelection.Parse("all")) is kxselect.KxSelection
    assert type(select.GetSelection()) is kxselect.KxSelection
    # The molecule class is the one the sibling registered for the shared record.
    assert type(select.GetMol()) is kxchem.KxMolBase
    assert select.GetMol().NumAtoms() == 1


@pytest.mark.parametrize("first", ["corvane._kxselect", "corvane.kxchem"])
def test_either_import_order_shares_the_type_table(first):
    code = f"""
import sys, importlib
importlib.import_module({first!r})
runtime = sys.modules["swig_runtime_data5"]
assert hasattr(runtime, "type_pointer_capsule")
from corvane import kxchem, _kxselect
mol = kxchem.KxGraphMol()
mol.NewAtom(6)
mol.NewAtom(8)
assert _kxselect.CountSelection(mol, "elem O") == 1
print("ok")
"""
    root = os.path.dirname(os.path.dirname(os.path.abspath(corvane.__file__)))
    env = dict(os.environ, PYTHONPATH=root)
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, env=env,
                         cwd="/")
    assert out.returncode == 0, out.stderr
    assert out.stdout.strip() == "ok"


def test_only_the_init_function_is_exported(package_dir):
    out = subprocess.run(["nm", "-D", "--defined-only", str(package_dir / "_kxselect.abi3.so")],
                         capture_output=True, text=True, check=True).stdout
    assert [line.split()[-1] for line in out.splitlines()] == ["PyInit__kxselect"]
