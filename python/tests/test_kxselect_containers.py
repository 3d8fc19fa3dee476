"""Iterators, the ordered set containers, the unsigned vector and the residue functors."""

import gc

import pytest

from corvane import _kxselect, kxchem, kxselect
from corvane.kxselect import (KxHasAtomNameAdvanced, KxHasResidueName, KxResidueSelector,
                              Selector, SelectorSet, StringSet, UnsignedIntVector)


def texts(selectors):
    return [s.ToString() for s in selectors]


def residue_mol():
    """Four atoms over three residues: ALA 1 A (CA, CB), GLY 2 A (CA), HOH 7 B (O)."""
    mol = kxchem.KxGraphMol()
    for name, resn, number, chain in ((" CA ", "ALA", 1, "A"), (" CB ", "ALA", 1, "A"),
                                      (" CA ", "GLY", 2, "A"), (" O  ", "HOH", 7, "B")):
        atom = mol.NewAtom(8 if name == " O  " else 6)
        atom.SetName(name)
        res = kxchem.KxResidue()
        res.SetName(resn)
        res.SetResidueNumber(number)
        res.SetChainID(chain)
        assert atom.SetResidue(res)
    return mol


# ---- iterators


def test_closed_iterator_stops_at_both_ends_and_steps_back():
    it = iter(UnsignedIntVector([10, 20]))
    with pytest.raises(StopIteration):
        it.previous()
    assert it.value() == 10
    assert [next(it), next(it)] == [10, 20]
    for _ in range(2):
        with pytest.raises(StopIteration):
            next(it)
    assert it.previous() == 20
    fresh = iter(UnsignedIntVector([1, 2]))
    with pytest.raises(StopIteration):
        fresh.incr(5)
    with pytest.raises(StopIteration):
        fresh.value()
    empty = iter(UnsignedIntVector())
    for call in (empty.value, empty.__next__):
        with pytest.raises(StopIteration):
            call()


def test_iterator_arithmetic_distance_and_sharing():
    v = UnsignedIntVector([5, 6, 7])
    b = v.begin()
    assert b.distance(v.end()) == 3 and v.end().distance(b) == -3
    assert v.rbegin().distance(v.rend()) == 3
    for same in (b.advance(0), b.incr(0), b.decr(0), b + 0):
        assert same.value() == 5
    one = b + 1
    assert one.value() == 6 and b.value() == 5
    assert (b + 2) - b == 2
    with pytest.raises(StopIteration):
        iter(v) - 1
    alias = b.incr()
    assert not alias.thisown and alias.value() == 6
    alias.incr()
    assert b.value() == 7
    c = b.copy()
    c.decr()
    assert b.value() == 7 and c.value() == 6
    assert v.rbegin().value() == 7 and (v.rbegin() + 1).value() == 6


def test_iadd_moves_ownership_and_failures_keep_it():
    v = UnsignedIntVector([1, 2, 3])
    it = iter(v)
    first = it
    it += 1
    assert it.value() == 2 and it.thisown and not first.thisown
    it2 = iter(v)
    with pytest.raises(StopIteration):
        it2 += 5
    assert it2.thisown


def test_mismatched_iterator_kinds_and_non_iterators():
    v = UnsignedIntVector([1])
    s = SelectorSet()
    for a, b in ((v.begin(), v.rbegin()), (v.begin(), s.begin())):
        for call in (a.equal, a.distance, a.__eq__, a.__ne__, a.__sub__):
            with pytest.raises(RuntimeError, match="bad iterator type"):
                call(b)
    assert (v.begin() == None) is False and (v.begin() == 3) is False
    assert v.begin() == iter(v) and v.begin() != v.end()
    with pytest.raises(TypeError, match="^Wrong number or type of arguments for overloaded "
                                        "function 'SwigPyIterator_incr'"):
        _kxselect.SwigPyIterator_incr(v.begin(), -1)
    with pytest.raises(TypeError, match="Additional information:"):
        _kxselect.SwigPyIterator_incr(v.begin(), 1, 2)


def test_closed_iterator_keeps_its_container_alive():
    it = iter(SelectorSet([Selector("ALA", 1, "A"), Selector("GLY", 2, "A")]))
    vit = iter(StringSet(["x", "y"]))
    gc.collect()
    assert texts(it) == ["ALA:1: :A", "GLY:2: :A"]
    assert list(vit) == ["x", "y"]


# ---- set containers


def test_selector_set_order_and_copies():
    items = [Selector("B", 0, "A"), Selector("A", 0, "A"), Selector("A", 0, "A", "A"),
             Selector("A", -1, "A"), Selector("Z", 99, ""), Selector("A", 0, "A")]
    s = SelectorSet(items)
    assert texts(s) == ["Z:99: :", "A:-1: :A", "A:0: :A", "B:0: :A", "A:0:A:A"]
    out = s[0]
    out.name = "changed"
    assert s[0].ToString() == "Z:99: :" and s[0] == Selector("Z", 99, "")
    assert s[-1].ToString() == "A:0:A:A" and s[-5].ToString() == "Z:99: :"
    assert s[True].ToString() == s[1].ToString()
    inserted = s.insert(Selector("A", 0, "A"))
    assert inserted[1] is False and inserted[0].value() == Selector("A", 0, "A") and len(s) == 5
    assert SelectorSet(s).size() == 5 and len(SelectorSet((x for x in []))) == 0
    assert len(SelectorSet([items[0], items[0]])) == 1 and not SelectorSet("")


@pytest.mark.parametrize("index, exc", [(5, IndexError), (-6, IndexError), (1.0, TypeError),
                                        ("0", TypeError), (2**64, OverflowError)])
def test_set_index_errors(index, exc):
    s = SelectorSet([Selector("A", i, "A") for i in range(5)])
    with pytest.raises(exc):
        s[index]
    with pytest.raises(IndexError, match="index out of range"):
        SelectorSet()[0]


def test_string_set_order_and_text_round_trip():
    s = StringSet(["ab", "a", "B", "é\u4e2d", "a\x00b"])
    assert list(s) == ["B", "a", "a\x00b", "ab", "é\u4e2d"]
    assert list(StringSet("ab")) == ["a", "b"] and not StringSet("")
    assert "a" in s and "zz" not in s and s.count("B") == 1
    s.discard("zz")
    assert s.erase("zz") == 0 and s.erase("B") == 1 and len(s) == 4


def test_set_bounds_ranges_and_removal():
    s = StringSet(["a", "c", "e"])
    assert s.find("c").value() == "c" and s.find("d") == s.end()
    assert s.lower_bound("b").value() == "c" and s.upper_bound("c").value() == "e"
    lo, hi = s.equal_range("c")
    assert lo.value() == "c" and hi.value() == "e"
    assert s.rbegin().value() == "e" and (s.rend() - 1).value() == "a"
    s.erase(s.begin())
    assert list(s) == ["c", "e"]
    s.erase(s.begin(), s.end())
    assert not s and s.empty()
    other = StringSet(["q"])
    s.swap(other)
    assert list(s) == ["q"] and list(other) == []
    s.clear()
    assert s.size() == 0


@pytest.mark.parametrize("call, exc, text", [
    (lambda s: s.__contains__("A:1: :A"), TypeError,
     "in method 'SelectorSet___contains__', argument 2 of type "
     "'std::set< KxSel::Selector >::value_type'"),
    (lambda s: s.__contains__(None), TypeError,
     "invalid null reference in method 'SelectorSet___contains__', argument 2"),
    (lambda s: s.count(None), TypeError,
     "invalid null reference in method 'SelectorSet_count', argument 2 of type "
     "'std::set< KxSel::Selector >::key_type const &'"),
    (lambda s: s.swap([]), TypeError,
     "in method 'SelectorSet_swap', argument 2 of type 'std::set< KxSel::Selector > &'"),
    (lambda s: s.erase(), TypeError, "overloaded function 'SelectorSet_erase'"),
    (lambda s: s.erase(s.rbegin()), TypeError, "overloaded function 'SelectorSet_erase'"),
    (lambda s: s.erase(StringSet(["a"]).begin()), TypeError,
     "overloaded function 'SelectorSet_erase'"),
    (lambda s: SelectorSet([Selector(), None]), TypeError,
     "in method 'new_SelectorSet', argument 1 of type 'std::set< KxSel::Selector > const &'"),
    (lambda s: SelectorSet(None), TypeError, "invalid null reference in method 'new_SelectorSet'"),
    (lambda s: SelectorSet(Selector()), TypeError, "overloaded function 'new_SelectorSet'"),
    (lambda s: StringSet(["a", None]), TypeError, "overloaded function 'new_StringSet'"),
    (lambda s: StringSet([1]), TypeError, "overloaded function 'new_StringSet'"),
    (lambda s: StringSet().__contains__(None), TypeError,
     "^in method 'StringSet___contains__', argument 2 of type "
     "'std::set< std::string >::value_type'$"),
    (lambda s: StringSet().add(b"x"), TypeError, "in method 'StringSet_add', argument 2"),
])
def test_set_argument_errors(call, exc, text):
    with pytest.raises(exc, match=text.replace("(", r"\(").replace(")", r"\)")
                       .replace("*", r"\*")):
        call(SelectorSet([Selector()]))


# ---- unsigned vector


def test_vector_indexing_and_pop():
    v = UnsignedIntVector([10, 20, 30])
    assert v[-3] == 10 and v[2] == 30
    for bad in (3, -4):
        with pytest.raises(IndexError, match="index out of range"):
            v[bad]
    assert v.pop() == 30 and list(v) == [10, 20]
    v[0] = 4294967295
    assert v.front() == 4294967295 and v.back() == 20
    with pytest.raises(IndexError, match="pop from empty container"):
        UnsignedIntVector().pop()
    for call in (UnsignedIntVector.front, UnsignedIntVector.back, UnsignedIntVector.pop_back):
        with pytest.raises(IndexError):
            call(UnsignedIntVector())


SLICES = [
    (slice(3, None), []), (slice(5, None), []), (slice(100, None), []),
    (slice(-100, None), [0, 1, 2]), (slice(None, None, -1), [2, 1, 0]),
    (slice(1, -100, -1), [1, 0]), (slice(0, 3, 2), [0, 2]), (slice(-1, 0, -1), [2, 1]),
]


@pytest.mark.parametrize("sl, want", SLICES)
def test_vector_slice_reads_match_python(sl, want):
    v = UnsignedIntVector([0, 1, 2])
    assert list(v[sl]) == want == [0, 1, 2][sl]


def test_vector_slice_writes_and_deletes():
    v = UnsignedIntVector([10, 20, 30])
    v[1:1] = [7, 8]
    assert list(v) == [10, 7, 8, 20, 30]
    w = UnsignedIntVector([10, 20, 30])
    w[0:2] = []
    assert list(w) == [30]
    d = UnsignedIntVector(range(5))
    del d[::-2]
    assert list(d) == [1, 3]
    e = UnsignedIntVector(range(5))
    with pytest.raises(ValueError, match="attempt to assign sequence of size 2 to extended "
                                         "slice of size 3"):
        e[::2] = [1, 2]
    assert list(e) == [0, 1, 2, 3, 4]
    e[::-1] = UnsignedIntVector([9, 8, 7, 6, 5])
    assert list(e) == [5, 6, 7, 8, 9]
    e[1:3] = e
    assert list(e) == [5, 5, 6, 7, 8, 9, 8, 9]
    for op in (lambda x: x[::0], lambda x: x.__delitem__(slice(None, None, 0)),
               lambda x: x.__setitem__(slice(None, None, 0), [])):
        with pytest.raises(ValueError, match="slice step cannot be zero"):
            op(UnsignedIntVector([1]))


def test_vector_construction_and_native_operations():
    assert list(UnsignedIntVector(3)) == [0, 0, 0]
    assert list(UnsignedIntVector(2, 7)) == [7, 7]
    assert list(UnsignedIntVector([1, 2])) == [1, 2]
    v = UnsignedIntVector()
    v.append(True)
    v.push_back(5)
    v.reserve(100)
    assert list(v) == [1, 5] and v.capacity() >= 100 and v
    v.resize(4, 9)
    assert list(v) == [1, 5, 9, 9]
    v.resize(1)
    assert list(v) == [1] and v.capacity() >= 100
    v.assign(2, 3)
    at = v.insert(v.begin() + 1, 4)
    assert at.value() == 4 and list(v) == [3, 4, 3]
    v.insert(v.end(), 2, 6)
    assert list(v) == [3, 4, 3, 6, 6]
    nxt = v.erase(v.begin())
    assert nxt.value() == 4 and list(v) == [4, 3, 6, 6]
    v.erase(v.begin() + 1, v.end())
    assert list(v) == [4]
    other = UnsignedIntVector([8, 9])
    v.swap(other)
    assert list(v) == [8, 9] and list(other) == [4]
    assert v.get_allocator() is not None
    v.clear()
    assert len(v) == 0 and v.empty() and not v


@pytest.mark.parametrize("call, exc, text", [
    (lambda v: v.reserve(2**62), RuntimeError, "^vector too long$"),
    (lambda v: v.resize(2**62), RuntimeError, "^vector too long$"),
    (lambda v: v.assign(2**62, 1), RuntimeError, "^vector too long$"),
    (lambda v: UnsignedIntVector(2**62), RuntimeError, "^vector too long$"),
    (lambda v: UnsignedIntVector(-1), TypeError, "overloaded function 'new_UnsignedIntVector'"),
    (lambda v: UnsignedIntVector([-1]), TypeError, "overloaded function"),
    (lambda v: UnsignedIntVector([2**32]), TypeError, "overloaded function"),
    (lambda v: v.append(-1), OverflowError,
     "in method 'UnsignedIntVector_append', argument 2 of type "
     "'std::vector< unsigned int >::value_type'"),
    (lambda v: v.append(2**32), OverflowError, "UnsignedIntVector_append"),
    (lambda v: v.append(1.5), TypeError, "UnsignedIntVector_append', argument 2"),
    (lambda v: v.__setitem__(0, -1), TypeError, "overloaded function 'UnsignedIntVector___setitem__'"),
    (lambda v: v.swap(None), TypeError,
     "invalid null reference in method 'UnsignedIntVector_swap', argument 2 of type "
     "'std::vector< unsigned int > &'"),
    (lambda v: v.swap([1]), TypeError,
     "^in method 'UnsignedIntVector_swap', argument 2 of type 'std::vector< unsigned int > &'"),
    (lambda v: v.erase(v.rbegin()), TypeError, "overloaded function 'UnsignedIntVector_erase'"),
    (lambda v: v.insert(SelectorSet().begin(), 1), TypeError,
     "overloaded function 'UnsignedIntVector_insert'"),
    (lambda v: v.erase(v.end()), ValueError, "iterator"),
])
def test_vector_errors(call, exc, text):
    v = UnsignedIntVector([1, 2])
    with pytest.raises(exc, match=text.replace("(", r"\(").replace(")", r"\)")
                       .replace("*", r"\*")):
        call(v)
    assert list(v) == [1, 2]


# ---- residue functors


def test_residue_selector_forms():
    mol = residue_mol()
    atoms = mol.GetAtoms()

    def picks(functor):
        return [functor(a) for a in atoms]

    ala = Selector("ALA", 1, "A")
    assert picks(KxResidueSelector("ALA:1: :A;HOH:7: :B")) == [True, True, False, True]
    assert picks(KxResidueSelector([ala])) == [True, True, False, False]
    assert picks(KxResidueSelector(SelectorSet([Selector("GLY", 2, "A")]))) == \
        [False, False, True, False]
    assert picks(KxResidueSelector(x for x in [ala])) == [False] * 4  # used up by the test
    assert picks(KxResidueSelector([])) == [False] * 4
    assert picks(KxResidueSelector(KxResidueSelector([ala]))) == [True, True, False, False]
    with pytest.raises(ValueError):
        KxResidueSelector("ALA:x: :A")
    with pytest.raises(TypeError, match="overloaded function 'new_KxResidueSelector'"):
        KxResidueSelector()
    with pytest.raises(TypeError, match="invalid null reference in method "
                                        "'new_KxResidueSelector', argument 1"):
        KxResidueSelector(None)
    with pytest.raises(TypeError, match="Expected KxAtomBase-derived object."):
        KxResidueSelector([ala])("atom")


@pytest.mark.parametrize("cls, args, want", [
    (KxHasResidueName, ("ala",), [True, True, False, False]),
    (KxHasResidueName, ("ala", True), [False, False, False, False]),
    (KxHasResidueName, (" GLY ", True, False), [False, False, True, False]),
    (KxHasResidueName, (" GLY ", True, True), [False, False, False, False]),
    (KxHasAtomNameAdvanced, ("ca",), [True, False, True, False]),
    (KxHasAtomNameAdvanced, (" CA ", True, True), [True, False, True, False]),
    (KxHasAtomNameAdvanced, ("CA", True, True), [False, False, False, False]),
])
def test_name_functors(cls, args, want):
    atoms = residue_mol().GetAtoms()
    functor = cls(*args)
    assert [functor(a) for a in atoms] == want
    assert [cls(functor)(a) for a in atoms] == want


@pytest.mark.parametrize("cls", [KxHasResidueName, KxHasAtomNameAdvanced])
def test_name_functor_flags_are_bools_only(cls):
    name = cls.__name__
    with pytest.raises(TypeError, match="overloaded function 'new_%s'" % name):
        cls("ALA", 1)
    with pytest.raises(TypeError, match="invalid null reference in method 'new_%s'" % name):
        cls(None)


def test_2xhe_selector_set_counts_residues_and_iterates_in_order():
    gemmi = pytest.importorskip("gemmi")
    path = "/usr/share/doc/python-biopython-doc/Tests/PDB/2XHE.pdb.gz"
    mol = next(iter(kxchem.kxmolistream(path)))
    selectors = kxselect.mol_to_selector_set(mol)
    st = gemmi.read_structure(path)
    distinct = {(ch.name, r.seqid.num, r.seqid.icode, r.name) for ch in st[0] for r in ch}
    assert len(selectors) == len(distinct)
    s = SelectorSet(selectors)
    keys = [(x.chain, x.residue_number, x.insert_code, x.name) for x in s]
    assert len(keys) == len(distinct) and keys == sorted(keys)
    everything = KxResidueSelector(s)
    assert all(everything(a) for a in mol.GetAtoms())
    chain_a = KxResidueSelector([x for x in s if x.chain == "A"])
    assert sum(chain_a(a) for a in mol.GetAtoms()) == kxselect.CountSelection(mol, "chain A")
