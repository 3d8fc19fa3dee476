"""The wrapper runtime: pointer objects, registration, attachment and the shared type table."""

import re
import shutil
import sys

import pytest

import corvane.kxchem as kxchem
from corvane import _kxchem


def test_pointer_object_methods(mol):
    this = mol.this
    assert type(this).__module__ == "swig_runtime_data5"
    assert type(this).__qualname__ == "SwigPyObject"
    assert type(this).__doc__ == "Swig object holding a C/C++ pointer"
    assert re.fullmatch(r"<Swig Object of type 'KxChem::KxGraphMol \*' at 0x[0-9a-f]+>", repr(this))
    assert int(this) != 0
    assert this.own() is True
    this.disown()
    assert this.own() is False and mol.thisown is False
    this.acquire()
    assert this.own(0) is True and this.own() is False
    mol.thisown = True
    assert this.own() is True
    assert this.next() is None


def test_append_chains_and_conversion_walks_the_chain(mol):
    # A proxy with a set pointer object first and the molecule's second still converts as a
    # molecule: conversion takes the first pointer object of the chain that fits.
    s = kxchem.KxAtomBondSet()
    s.this.append(_kxchem.KxAtomBase_GetParent(mol.GetAtoms()[0]).this)
    assert _kxchem.KxMolBase_NumAtoms(s) == 3
    assert _kxchem.KxAtomBondSet_NumAtoms(s) == 0
    assert "KxChem::KxAtomBondSet *" in repr(s.this) and "KxChem::KxMolBase *" in repr(s.this)
    with pytest.raises(TypeError, match="Attempt to append a non SwigPyObject"):
        s.this.append("x")
    with pytest.raises(ValueError):
        s.this.append(s.this)  # a chain that loops back is refused


def test_swiginit_chains_a_second_pointer_object(mol):
    s = kxchem.KxAtomBondSet()
    first = s.this
    _kxchem.KxAtomBondSet_swiginit(s, _kxchem.new_KxResidue())
    assert s.this is first and first.next() is not None
    assert "KxChem::KxResidue *" in repr(first.next())
    with pytest.raises(TypeError, match="swiginit expected 2 arguments, got 1"):
        _kxchem.KxAtomBondSet_swiginit(s)


def test_register_takes_a_class_or_a_one_element_tuple():
    with pytest.raises(TypeError, match="swigregister expected 1 arguments, got 2"):
        _kxchem.KxResidue_swigregister((kxchem.KxResidue, kxchem.KxResidue))
    assert _kxchem.KxResidue_swigregister((kxchem.KxResidue,)) is None
    assert isinstance(kxchem.KxGraphMol().NewAtom(6).GetResidue(), kxchem.KxResidue)


def test_results_are_instances_of_the_registered_classes(mol):
    atom = mol.GetAtoms()[0]
    assert type(atom) is kxchem.KxAtomBase and type(mol.GetBonds()[0]) is kxchem.KxBondBase
    assert type(atom.GetParent()) is kxchem.KxMolBase
    assert type(mol.CreateCopy()) is kxchem.KxMolBase and mol.CreateCopy().thisown
    # Constructors give the bare pointer object that the proxy attaches.
    bare = _kxchem.new_KxGraphMol()
    assert type(bare).__qualname__ == "SwigPyObject" and bare.own()


def test_runtime_module_and_capsule():
    import swig_runtime_data5 as runtime
    capsule = runtime.type_pointer_capsule
    assert "swig_runtime_data5.type_pointer_capsule" in repr(capsule)
    # Each module rebinds the name to its own pointer type; all of them carry the one name.
    mine = type(kxchem.KxGraphMol().this)
    for t in (runtime.SwigPyObject, mine):
        assert (t.__module__, t.__qualname__) == ("swig_runtime_data5", "SwigPyObject")
    assert runtime.SwigPyPacked.__doc__ == "Swig object holding a C/C++ function pointer"
    assert runtime.SwigVarLink.__doc__ == "Swig variable link object"


def test_second_module_joins_the_shared_table(python, package_dir, tmp_path):
    # A second copy of the module (its own runtime state, the same core library) joins the ring:
    # the capsule is found again, records are shared, and each copy accepts the other's objects.
    copy = tmp_path / "_kxchem.abi3.so"
    shutil.copy(package_dir / "_kxchem.abi3.so", copy)
    (tmp_path / "libkxcore.so").symlink_to(package_dir / "libkxcore.so")
    code = f"""
import importlib.util
import corvane.kxchem as k
import swig_runtime_data5 as runtime
capsule = runtime.type_pointer_capsule
spec = importlib.util.spec_from_file_location("_kxchem", {str(copy)!r})
other = importlib.util.module_from_spec(spec); spec.loader.exec_module(other)
assert other is not k._kxchem
assert runtime.type_pointer_capsule is capsule
mine = k.KxGraphMol(); a = mine.NewAtom(6)
theirs = other.new_KxGraphMol(); other.KxMolBase_NewAtom(theirs, 7)
assert type(theirs) is not type(mine.this) and type(theirs).__qualname__ == "SwigPyObject"
assert k._kxchem.KxMolBase_NumAtoms(theirs) == 1
assert other.KxMolBase_NumAtoms(mine) == 1
# The class registered by the first module is the class of molecules the second returns.
parent = other.KxAtomBase_GetParent(a)
assert type(parent) is k.KxMolBase, type(parent)
# Owners kept by the second module's pointer objects count for the first's.
del mine
print(parent.NumAtoms(), other.KxAtomBase_GetParent(a).GetAtoms()[0].GetSymbol())
"""
    res = python(code, "-X", "dev")
    assert res.returncode == 0, res.stderr
    assert res.stdout.split() == ["1", "C"]
