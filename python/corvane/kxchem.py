"""Molecules, atoms and bonds of the kx toolkit.

Proxies keep what owns their native object alive: an atom or bond keeps its molecule, so a
molecule goes only when no Python object refers to it or to any of its atoms or bonds.
"""

from . import _kxchem


def _repr(self):
    try:
        this = repr(self.this)
    except AttributeError:
        this = "no native object"
    return "<%s.%s; proxy of %s >" % (self.__class__.__module__, self.__class__.__name__, this)


def _same(self, other):
    if type(self) is not type(other):
        return NotImplemented
    return int(self.this) == int(other.this)


class _Proxy:
    thisown = property(lambda x: x.this.own(), lambda x, v: x.this.own(v),
                       doc="The membership flag")
    __repr__ = _repr


class KxMolBase(_Proxy):
    """A molecule. Make one with KxGraphMol()."""

    def __init__(self, *args, **kwargs):
        raise AttributeError("No constructor defined - class is abstract")

    def NumAtoms(self):
        return _kxchem.KxMolBase_NumAtoms(self)

    def NumBonds(self):
        return _kxchem.KxMolBase_NumBonds(self)

    def GetMaxAtomIdx(self):
        return _kxchem.KxMolBase_GetMaxAtomIdx(self)

    def GetTitle(self):
        return _kxchem.KxMolBase_GetTitle(self)

    def SetTitle(self, title):
        return _kxchem.KxMolBase_SetTitle(self, title)

    def NewAtom(self, atomic_num=0):
        return _kxchem.KxMolBase_NewAtom(self, atomic_num)

    def NewBond(self, bgn, end, order=1):
        return _kxchem.KxMolBase_NewBond(self, bgn, end, order)

    def GetAtoms(self):
        return _kxchem.KxMolBase_GetAtoms(self)

    def GetBonds(self):
        return _kxchem.KxMolBase_GetBonds(self)

    def GetAtomCoords(self, atom):
        return _kxchem.KxMolBase_GetAtomCoords(self, atom)

    def SetAtomCoords(self, atom, x, y, z):
        return _kxchem.KxMolBase_SetAtomCoords(self, atom, x, y, z)

    def CreateCopy(self):
        return _kxchem.KxMolBase_CreateCopy(self)

    def GetResidues(self):
        """Copies of the molecule's distinct residue records, in residue order."""
        return _kxchem.KxGetResidues(self)

    def __eq__(self, other):
        if not isinstance(other, KxMolBase):
            return NotImplemented
        return _kxchem.KxMolBase___eq__(self, other)

    def __hash__(self):
        return hash(_kxchem.KxMolBase___hash__(self))
    __swig_destroy__ = _kxchem.delete_KxMolBase


_kxchem.KxMolBase_swigregister(KxMolBase)


class KxGraphMol(KxMolBase):
    """A handle owning one molecule made by type id: 1 default, 2 database, 3 mini."""

    def __init__(self, *args):
        _kxchem.KxGraphMol_swiginit(self, _kxchem.new_KxGraphMol(*args))

    __swig_destroy__ = _kxchem.delete_KxGraphMol


_kxchem.KxGraphMol_swigregister(KxGraphMol)


class KxAtomBase(_Proxy):
    """An atom of a molecule; it keeps its molecule alive."""

    def __init__(self, *args, **kwargs):
        raise AttributeError("No constructor defined - atoms are made by KxMolBase.NewAtom")

    def GetIdx(self):
        return _kxchem.KxAtomBase_GetIdx(self)

    def GetAtomicNum(self):
        return _kxchem.KxAtomBase_GetAtomicNum(self)

    def SetAtomicNum(self, num):
        return _kxchem.KxAtomBase_SetAtomicNum(self, num)

    def GetSymbol(self):
        return _kxchem.KxGetAtomicSymbol(_kxchem.KxAtomBase_GetAtomicNum(self))

    def GetFormalCharge(self):
        return _kxchem.KxAtomBase_GetFormalCharge(self)

    def SetFormalCharge(self, charge):
        return _kxchem.KxAtomBase_SetFormalCharge(self, charge)

    def GetPartialCharge(self):
        return _kxchem.KxAtomBase_GetPartialCharge(self)

    def SetPartialCharge(self, charge):
        return _kxchem.KxAtomBase_SetPartialCharge(self, charge)

    def GetName(self):
        return _kxchem.KxAtomBase_GetName(self)

    def SetName(self, name):
        return _kxchem.KxAtomBase_SetName(self, name)

    def GetDegree(self):
        return _kxchem.KxAtomBase_GetDegree(self)

    def GetParent(self):
        return _kxchem.KxAtomBase_GetParent(self)

    def GetBonds(self):
        return _kxchem.KxAtomBase_GetBonds(self)

    def GetAtoms(self):
        return _kxchem.KxAtomBase_GetAtoms(self)

    def GetResidue(self):
        """A copy of the atom's residue record (the default record when it has none)."""
        return _kxchem.KxAtomBase_GetResidue(self)

    def SetResidue(self, residue):
        return _kxchem.KxAtomBase_SetResidue(self, residue)

    def HasResidue(self):
        return _kxchem.KxAtomBase_HasResidue(self)

    __eq__ = _same
    __hash__ = lambda self: hash(int(self.this))


_kxchem.KxAtomBase_swigregister(KxAtomBase)


class KxBondBase(_Proxy):
    """A bond of a molecule; it keeps its molecule alive."""

    def __init__(self, *args, **kwargs):
        raise AttributeError("No constructor defined - bonds are made by KxMolBase.NewBond")

    def GetIdx(self):
        return _kxchem.KxBondBase_GetIdx(self)

    def GetOrder(self):
        return _kxchem.KxBondBase_GetOrder(self)

    def SetOrder(self, order):
        return _kxchem.KxBondBase_SetOrder(self, order)

    def GetBgn(self):
        return _kxchem.KxBondBase_GetBgn(self)

    def GetEnd(self):
        return _kxchem.KxBondBase_GetEnd(self)

    def GetNbr(self, atom):
        return _kxchem.KxBondBase_GetNbr(self, atom)

    def GetParent(self):
        return _kxchem.KxBondBase_GetParent(self)

    __eq__ = _same
    __hash__ = lambda self: hash(int(self.this))


_kxchem.KxBondBase_swigregister(KxBondBase)

class KxAtomBondSet(_Proxy):
    """A set of atoms and bonds of one molecule, in insertion order; it keeps its molecule alive."""

    def __init__(self):
        _kxchem.KxAtomBondSet_swiginit(self, _kxchem.new_KxAtomBondSet())

    def NumAtoms(self):
        return _kxchem.KxAtomBondSet_NumAtoms(self)

    def NumBonds(self):
        return _kxchem.KxAtomBondSet_NumBonds(self)

    def IsEmpty(self):
        return _kxchem.KxAtomBondSet_IsEmpty(self)

    def AddAtom(self, atom):
        return _kxchem.KxAtomBondSet_AddAtom(self, atom)

    def AddBond(self, bond):
        return _kxchem.KxAtomBondSet_AddBond(self, bond)

    def HasAtom(self, atom):
        return _kxchem.KxAtomBondSet_HasAtom(self, atom)

    def HasBond(self, bond):
        return _kxchem.KxAtomBondSet_HasBond(self, bond)

    def GetAtoms(self):
        return _kxchem.KxAtomBondSet_GetAtoms(self)

    def GetBonds(self):
        return _kxchem.KxAtomBondSet_GetBonds(self)

    def Clear(self):
        return _kxchem.KxAtomBondSet_Clear(self)

    def GetParent(self):
        return _kxchem.KxAtomBondSet_GetParent(self)

    def __len__(self):
        return _kxchem.KxAtomBondSet_NumAtoms(self)

    __swig_destroy__ = _kxchem.delete_KxAtomBondSet


_kxchem.KxAtomBondSet_swigregister(KxAtomBondSet)


def _residue_field(getter, setter):
    get = getattr(_kxchem, "KxResidue_" + getter)
    put = getattr(_kxchem, "KxResidue_" + setter)
    return (lambda self: get(self)), (lambda self, value: put(self, value))


class KxResidue(_Proxy):
    """A residue record: name, chain, number, insert code, alternate location and the rest."""

    def __init__(self):
        _kxchem.KxResidue_swiginit(self, _kxchem.new_KxResidue())

    __swig_destroy__ = _kxchem.delete_KxResidue


for _get, _set in (("GetName", "SetName"), ("GetChainID", "SetChainID"),
                   ("GetResidueNumber", "SetResidueNumber"),
                   ("GetInsertCode", "SetInsertCode"),
                   ("GetAlternateLocation", "SetAlternateLocation"),
                   ("GetBFactor", "SetBFactor"), ("GetOccupancy", "SetOccupancy"),
                   ("GetSerialNumber", "SetSerialNumber"), ("GetModelNumber", "SetModelNumber"),
                   ("GetFragmentNumber", "SetFragmentNumber"),
                   ("GetSecondaryStructure", "SetSecondaryStructure"),
                   ("IsHetAtom", "SetHetAtom"), ("GetSubchainID", "SetSubchainID"),
                   ("GetEntityID", "SetEntityID")):
    _g, _s = _residue_field(_get, _set)
    setattr(KxResidue, _get, _g)
    setattr(KxResidue, _set, _s)
del _get, _set, _g, _s

_kxchem.KxResidue_swigregister(KxResidue)

class kxmolistream(_Proxy):
    """A molecule input stream: kxmolistream(path) takes the format from the extension (".gz"
    for gzip); kxmolistream() stands on standard input until open or openstring is called.
    Iterating gives each molecule in a new KxGraphMol."""

    def __init__(self, *args):
        _kxchem.kxmolistream_swiginit(self, _kxchem.new_kxmolistream(*args))

    def open(self, path):
        return _kxchem.kxmolistream_open(self, path)

    def openstring(self, text):
        return _kxchem.kxmolistream_openstring(self, text)

    def SetFormat(self, format_id):
        return _kxchem.kxmolistream_SetFormat(self, format_id)

    def GetFormat(self):
        return _kxchem.kxmolistream_GetFormat(self)

    def SetFlavor(self, format_id, flavor):
        return _kxchem.kxmolistream_SetFlavor(self, format_id, flavor)

    def GetFlavor(self, format_id):
        return _kxchem.kxmolistream_GetFlavor(self, format_id)

    def SetGzip(self, on):
        return _kxchem.kxmolistream_SetGzip(self, on)

    def close(self):
        return _kxchem.kxmolistream_close(self)

    def rewind(self):
        return _kxchem.kxmolistream_rewind(self)

    def GetMolecules(self):
        while True:
            mol = KxGraphMol()
            if not _kxchem.KxReadMolecule(self, mol):
                return
            yield mol

    __iter__ = GetMolecules
    __swig_destroy__ = _kxchem.delete_kxmolistream


_kxchem.kxmolistream_swigregister(kxmolistream)


def KxReadMolecule(ifs, mol):
    """Reads the next molecule of the stream into mol, replacing its contents; False at the end.
    Refused while atom, bond or set proxies of mol are alive."""
    return _kxchem.KxReadMolecule(ifs, mol)


def KxReadMoleculeFromString(text, format_id, mol=None):
    """The first molecule of a text in the given format (KxFormat_PDB, ...), or None."""
    ifs = kxmolistream()
    ifs.openstring(text)
    ifs.SetFormat(format_id)
    mol = KxGraphMol() if mol is None else mol
    return mol if _kxchem.KxReadMolecule(ifs, mol) else None


KxGetResidues = _kxchem.KxGetResidues


def KxPerceiveResidues(mol, keep=0xFFF):
    """Gives every atom a residue record, a PDB atom name and a serial number from elements and
    bonds, and puts the atoms in PDB order. keep names the fields an existing record keeps
    (0x1 chain, 0x2 number, 0x4 name, 0x8 serial, 0x10 altloc, 0x20 insert code, 0x40 hetero,
    0x80 atom name, 0x100 fragment, 0x200 B factor, 0x400 occupancy); 0 replaces them all."""
    return _kxchem.KxPerceiveResidues(mol, keep)


def KxClearResidueInfo(mol):
    """Removes the residue record of every atom."""
    return _kxchem.KxClearResidueInfo(mol)


def KxGetPDBAtomIndex(name):
    """The PDB atom-name index of a four-character name (" CA " is 2); 0 for an unknown name."""
    return _kxchem.KxGetPDBAtomIndex(name)
globals().update((name, value) for name, value in vars(_kxchem).items()
                 if name.startswith("KxFormat_"))
KxGetAtomicSymbol = _kxchem.KxGetAtomicSymbol
KxGetAtomicNum = _kxchem.KxGetAtomicNum
