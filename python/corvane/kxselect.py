"""The kx selection language: parse selection texts and evaluate them on molecules.

    from corvane import kxchem, kxselect
    mol = next(iter(kxchem.kxmolistream("entry.pdb")))
    kxselect.CountSelection(mol, "protein and name CA")       # how many atoms
    kxselect.EvaluateSelection(mol, "water around 3.5")        # their indices
    kxselect.str_selector_set(mol, "byres (ligand around 4)")  # their residues

The language (keywords, operators, precedence, wildcards, distances) is described in the
README's section "The selection language". Molecules, atoms and atom-bond sets are those of
corvane.kxchem. A text that does not parse raises ValueError with the parser's message;
arguments of the wrong type raise TypeError. A KxSelect keeps its molecule alive, and what
KxSelect.GetSelection and KxSelect.GetMol return keeps the KxSelect alive.
"""

from . import _kxselect

KXSELECT_VERSION_MAJOR = _kxselect.KXSELECT_VERSION_MAJOR
KXSELECT_VERSION_MINOR = _kxselect.KXSELECT_VERSION_MINOR
KXSELECT_VERSION_PATCH = _kxselect.KXSELECT_VERSION_PATCH

for _name in dir(_kxselect):
    if _name.startswith("PredicateType_"):
        globals()[_name] = getattr(_kxselect, _name)
del _name


def _repr(self):
    try:
        this = repr(self.this)
    except AttributeError:
        this = "no native object"
    return "<%s.%s; proxy of %s >" % (self.__class__.__module__, self.__class__.__name__, this)


class _Proxy:
    thisown = property(lambda x: x.this.own(), lambda x, v: x.this.own(v),
                       doc="The membership flag")
    __repr__ = _repr


class SelectionError(_Proxy):
    """The selection language's error value: a message and a position in the text.

    Errors of the native side reach Python as ValueError, not as this class.
    """

    def __init__(self, *args):
        """SelectionError(message) or SelectionError(message, position)."""
        _kxselect.SelectionError_swiginit(self, _kxselect.new_SelectionError(*args))

    def Position(self):
        """The position the error was made with (0 when made from a message alone)."""
        return _kxselect.SelectionError_Position(self)

    __swig_destroy__ = _kxselect.delete_SelectionError


_kxselect.SelectionError_swigregister(SelectionError)


class KxSelection(_Proxy):
    """A parsed selection, not bound to any molecule: parse a text once with
    KxSelection.Parse(text) and use it on many molecules (KxSelect(mol, selection)).

    KxSelection() selects every atom; KxSelection(other) shares other's tree."""

    def __init__(self, *args):
        _kxselect.KxSelection_swiginit(self, _kxselect.new_KxSelection(*args))

    @staticmethod
    def Parse(text):
        """The selection of a text; the empty text selects every atom. ValueError when the
        text does not parse."""
        return _kxselect.KxSelection_Parse(text)

    def ToCanonical(self):
        """The canonical text: one spelling per meaning ("WATER" and "( water )" give
        "water"), which parses back to the same selection."""
        return _kxselect.KxSelection_ToCanonical(self)

    def ContainsPredicate(self, type):
        """Whether some node of the tree has the type (a PredicateType_* constant)."""
        return _kxselect.KxSelection_ContainsPredicate(self, type)

    def IsEmpty(self):
        """Whether the selection is "all" (it selects every atom without looking at any)."""
        return _kxselect.KxSelection_IsEmpty(self)

    __str__ = ToCanonical
    __swig_destroy__ = _kxselect.delete_KxSelection


_kxselect.KxSelection_swigregister(KxSelection)


class KxSelect(_Proxy):
    """A selection bound to one molecule: KxSelect(mol, text), KxSelect(mol, selection) or
    KxSelect(other). Calling it on an atom of the molecule says whether the atom is selected:

        sel = kxselect.KxSelect(mol, "protein and name CA")
        cas = [a for a in mol.GetAtoms() if sel(a)]

    Calling it on an atom of another molecule raises ValueError. The first call that needs a
    distance ("around", "expand", "beyond") or an expansion ("byres", "bychain") computes the
    whole molecule's set once and keeps it: a KxSelect made before the molecule was edited
    (atoms added or moved, residue records changed) may keep answering from those sets, so
    make a new KxSelect after editing. Component keywords ("protein", "water", "ligand", ...)
    always answer for the molecule as it is, and CountSelection and EvaluateSelection always
    start afresh. KxSelect(other) shares other's tree but none of its sets."""

    def __init__(self, *args):
        _kxselect.KxSelect_swiginit(self, _kxselect.new_KxSelect(*args))

    def __call__(self, atom):
        """Whether the atom (of this KxSelect's molecule) is selected."""
        return _kxselect.KxSelect___call__(self, atom)

    def GetSelection(self):
        """The KxSelect's own KxSelection."""
        return _kxselect.KxSelect_GetSelection(self)

    def GetMol(self):
        """The molecule the KxSelect is bound to."""
        return _kxselect.KxSelect_GetMol(self)

    __swig_destroy__ = _kxselect.delete_KxSelect


_kxselect.KxSelect_swigregister(KxSelect)


class Selector(_Proxy):
    """One residue as NAME:NUMBER:ICODE:CHAIN: Selector(), Selector(name, number, chain) or
    Selector(name, number, chain, insert_code); the insert code defaults to one blank."""

    def __init__(self, *args):
        _kxselect.Selector_swiginit(self, _kxselect.new_Selector(*args))

    # The four fields, as properties.

    name = property(_kxselect.Selector_name_get, _kxselect.Selector_name_set)
    residue_number = property(_kxselect.Selector_residue_number_get,
                              _kxselect.Selector_residue_number_set)
    chain = property(_kxselect.Selector_chain_get, _kxselect.Selector_chain_set)
    insert_code = property(_kxselect.Selector_insert_code_get,
                           _kxselect.Selector_insert_code_set)

    @staticmethod
    def FromAtom(atom):
        """The selector of the atom's residue ("UNL:1: : " without a residue record)."""
        return _kxselect.Selector_FromAtom(atom)

    @staticmethod
    def FromString(text):
        """The selector of a NAME:NUMBER:ICODE:CHAIN text; ValueError when it is malformed."""
        return _kxselect.Selector_FromString(text)

    def ToString(self):
        """The NAME:NUMBER:ICODE:CHAIN text."""
        return _kxselect.Selector_ToString(self)

    def __lt__(self, other):
        return _kxselect.Selector___lt__(self, other)

    def __gt__(self, other):
        return _kxselect.Selector___gt__(self, other)

    def __le__(self, other):
        return _kxselect.Selector___le__(self, other)

    def __ge__(self, other):
        return _kxselect.Selector___ge__(self, other)

    def __eq__(self, other):
        return _kxselect.Selector___eq__(self, other)

    def __ne__(self, other):
        return _kxselect.Selector___ne__(self, other)

    def __hash__(self):
        return hash((self.name, self.residue_number, self.chain, self.insert_code))

    __str__ = ToString
    __swig_destroy__ = _kxselect.delete_Selector


_kxselect.Selector_swigregister(Selector)

parse_selector_set = _kxselect.parse_selector_set
mol_to_selector_set = _kxselect.mol_to_selector_set
selector_set = _kxselect.selector_set
str_selector_set = _kxselect.str_selector_set
get_selector_string = _kxselect.get_selector_string
EvaluateSelection = _kxselect.EvaluateSelection
CountSelection = _kxselect.CountSelection
AtomBondSetFromString = _kxselect.AtomBondSetFromString
AtomBondSetFromSelection = _kxselect.AtomBondSetFromSelection
AtomBondSetFromSelect = _kxselect.AtomBondSetFromSelect


class SwigPyIterator(_Proxy):
    """A position in an UnsignedIntVector, SelectorSet or StringSet; made by the containers."""

    def __init__(self, *args, **kwargs):
        raise AttributeError("No constructor defined - class is abstract")

    __swig_destroy__ = _kxselect.delete_SwigPyIterator

    def value(self):
        return _kxselect.SwigPyIterator_value(self)

    def incr(self, n=1):
        return _kxselect.SwigPyIterator_incr(self, n)

    def decr(self, n=1):
        return _kxselect.SwigPyIterator_decr(self, n)

    def distance(self, x):
        return _kxselect.SwigPyIterator_distance(self, x)

    def equal(self, x):
        return _kxselect.SwigPyIterator_equal(self, x)

    def copy(self):
        return _kxselect.SwigPyIterator_copy(self)

    def next(self):
        return _kxselect.SwigPyIterator___next__(self)

    def __next__(self):
        return _kxselect.SwigPyIterator___next__(self)

    def previous(self):
        return _kxselect.SwigPyIterator_previous(self)

    def advance(self, n):
        return _kxselect.SwigPyIterator_advance(self, n)

    def __eq__(self, x):
        return _kxselect.SwigPyIterator___eq__(self, x)

    def __ne__(self, x):
        return _kxselect.SwigPyIterator___ne__(self, x)

    def __iadd__(self, n):
        return _kxselect.SwigPyIterator___iadd__(self, n)

    def __isub__(self, n):
        return _kxselect.SwigPyIterator___isub__(self, n)

    def __add__(self, n):
        return _kxselect.SwigPyIterator___add__(self, n)

    def __sub__(self, *args):
        return _kxselect.SwigPyIterator___sub__(self, *args)

    __hash__ = None

    def __iter__(self):
        return self


_kxselect.SwigPyIterator_swigregister(SwigPyIterator)


def _flat(prefix, names):
    """Methods of a proxy class bound to the flat functions prefix + name."""
    def method(name):
        flat = getattr(_kxselect, prefix + name)

        def call(self, *args):
            return flat(self, *args)
        call.__name__ = name
        call.__doc__ = "%s, as the method of that name of a Python list or set." % name
        return call
    return {n: method(n) for n in names}


class UnsignedIntVector(_Proxy):
    """A growable array of unsigned 32-bit integers, usable as a mutable Python sequence."""

    def __init__(self, *args):
        _kxselect.UnsignedIntVector_swiginit(self, _kxselect.new_UnsignedIntVector(*args))

    locals().update(_flat("UnsignedIntVector_", [
        "iterator", "__bool__", "__len__", "__delitem__", "__getitem__", "__setitem__", "pop",
        "append", "empty", "size", "swap", "begin", "end", "rbegin", "rend", "clear",
        "get_allocator", "pop_back", "erase", "push_back", "front", "back", "assign", "resize",
        "insert", "reserve", "capacity"]))

    def __iter__(self):
        return _kxselect.UnsignedIntVector_iterator(self)

    __swig_destroy__ = _kxselect.delete_UnsignedIntVector


_kxselect.UnsignedIntVector_swigregister(UnsignedIntVector)

_SET_METHODS = [
    "iterator", "__bool__", "__len__", "append", "__contains__", "__getitem__", "add",
    "discard", "empty", "size", "clear", "swap", "count", "begin", "end", "rbegin", "rend",
    "erase", "find", "lower_bound", "upper_bound", "equal_range", "insert"]


class SelectorSet(_Proxy):
    """An ordered set of Selector values: by chain, residue number, insert code, then name.

    SelectorSet(), SelectorSet(other) or SelectorSet(iterable of Selector)."""

    def __init__(self, *args):
        _kxselect.SelectorSet_swiginit(self, _kxselect.new_SelectorSet(*args))

    locals().update(_flat("SelectorSet_", _SET_METHODS))

    def __iter__(self):
        return _kxselect.SelectorSet_iterator(self)

    __swig_destroy__ = _kxselect.delete_SelectorSet


_kxselect.SelectorSet_swigregister(SelectorSet)


class StringSet(_Proxy):
    """An ordered set of texts, in byte order of their UTF-8 form."""

    def __init__(self, *args):
        _kxselect.StringSet_swiginit(self, _kxselect.new_StringSet(*args))

    locals().update(_flat("StringSet_", _SET_METHODS))

    def __iter__(self):
        return _kxselect.StringSet_iterator(self)

    __swig_destroy__ = _kxselect.delete_StringSet


_kxselect.StringSet_swigregister(StringSet)


class KxResidueSelector(_Proxy):
    """True for atoms whose residue is one of a set of selectors: KxResidueSelector(text),
    KxResidueSelector(SelectorSet or iterable of Selector) or KxResidueSelector(other)."""

    def __init__(self, *args):
        _kxselect.KxResidueSelector_swiginit(self, _kxselect.new_KxResidueSelector(*args))

    def __call__(self, atom):
        return _kxselect.KxResidueSelector___call__(self, atom)

    __swig_destroy__ = _kxselect.delete_KxResidueSelector


_kxselect.KxResidueSelector_swigregister(KxResidueSelector)


class KxHasResidueName(_Proxy):
    """True for atoms whose residue name equals the pattern:
    KxHasResidueName(pattern, case_sensitive=False, whitespace_sensitive=False)."""

    def __init__(self, *args):
        _kxselect.KxHasResidueName_swiginit(self, _kxselect.new_KxHasResidueName(*args))

    def __call__(self, atom):
        return _kxselect.KxHasResidueName___call__(self, atom)

    __swig_destroy__ = _kxselect.delete_KxHasResidueName


_kxselect.KxHasResidueName_swigregister(KxHasResidueName)


class KxHasAtomNameAdvanced(_Proxy):
    """True for atoms whose name equals the pattern:
    KxHasAtomNameAdvanced(pattern, case_sensitive=False, whitespace_sensitive=False)."""

    def __init__(self, *args):
        _kxselect.KxHasAtomNameAdvanced_swiginit(self, _kxselect.new_KxHasAtomNameAdvanced(*args))

    def __call__(self, atom):
        return _kxselect.KxHasAtomNameAdvanced___call__(self, atom)

    __swig_destroy__ = _kxselect.delete_KxHasAtomNameAdvanced


_kxselect.KxHasAtomNameAdvanced_swigregister(KxHasAtomNameAdvanced)
