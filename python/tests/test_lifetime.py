"""Proxies keep their owners alive; owned native objects go exactly once."""

import gc

import pytest

import corvane.kxchem as kxchem


def test_atom_outlives_its_molecule_proxy(python):
    # In a fresh interpreter so that a use after free ends only that process.
    code = """
import gc, corvane.kxchem as k
m = k.KxGraphMol()
a = m.NewAtom(6); b = m.NewAtom(8); m.NewBond(a, b, 2)
a.SetName(" C1 ")
bond = m.GetBonds()[0]
s = k.KxAtomBondSet(); s.AddAtom(b)
del m, b; gc.collect()
junk = [k.KxGraphMol().NewAtom(1) for _ in range(1000)]
print(a.GetName(), a.GetSymbol(), a.GetParent().NumAtoms(), a.GetAtoms()[0].GetSymbol(),
      bond.GetOrder(), bond.GetEnd().GetSymbol(), s.GetAtoms()[0].GetIdx())
del a, bond; gc.collect()
print(s.GetParent().NumAtoms(), s.GetAtoms()[0].GetSymbol())
"""
    res = python(code, "-X", "dev")
    assert res.returncode == 0, res.stderr
    assert res.stdout.split() == [" C1 ".strip(), "C", "2", "O", "2", "O", "1", "2", "O"]


def test_explicit_delete_respects_live_proxies(mol):
    atom = mol.GetAtoms()[0]
    with pytest.raises(RuntimeError, match="still used"):
        kxchem._kxchem.delete_KxGraphMol(mol)
    assert atom.GetParent().NumAtoms() == 3
    del atom
    gc.collect()
    kxchem._kxchem.delete_KxGraphMol(mol)
    assert not mol.thisown
    # The pointer was cleared with the molecule: later calls fail instead of reading freed memory.
    with pytest.raises(TypeError, match="invalid null reference"):
        mol.NumAtoms()
    kxchem._kxchem.delete_KxGraphMol(mol)  # a second delete does nothing


def test_borrowed_molecule_is_not_destroyed_through_delete(mol):
    parent = mol.GetAtoms()[0].GetParent()
    assert not parent.thisown
    kxchem._kxchem.delete_KxMolBase(parent)
    assert mol.NumAtoms() == 3


def test_create_delete_cycles_keep_memory_flat(python):
    code = """
import gc, corvane.kxchem as k
def rss_kb():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * 4
def cycle():
    m = k.KxGraphMol()
    a = m.NewAtom(6); b = m.NewAtom(8)
    m.NewBond(a, b, 1); a.SetName(" CA ")
    r = k.KxResidue(); r.SetName("GLY"); a.SetResidue(r)
    s = k.KxAtomBondSet(); s.AddAtom(a)
    return a.GetResidue().GetName(), s.GetAtoms(), m.CreateCopy()
for _ in range(20000): cycle()
gc.collect(); before = rss_kb()
for _ in range(100000): cycle()
gc.collect(); after = rss_kb()
print(before, after)
"""
    res = python(code, "-X", "dev")
    assert res.returncode == 0, res.stderr
    assert "leak" not in res.stdout + res.stderr
    before, after = map(int, res.stdout.split())
    assert after - before < 2048, (before, after)


def test_owned_object_without_destroy_function_reports_a_leak(python):
    code = """
import corvane.kxchem as k
m = k.KxGraphMol()
a = m.NewAtom(6)
a.this.acquire()  # atoms have no destroy function: the runtime must not free the atom
del a
print(m.NumAtoms(), m.GetAtoms()[0].GetSymbol())
"""
    res = python(code)
    assert res.returncode == 0, res.stderr
    assert res.stdout.splitlines() == [
        "swig/python detected a memory leak of type 'KxChem::KxAtomBase *', no destructor found.",
        "1 C"]
