#!/usr/bin/python3
"""Writes src/chem/notation/inchi/inchi_nominal_masses.cpp, the InChI library's nominal masses.

An InChI's isotope layer ("/i1+1") gives mass numbers relative to a nominal mass per element that
the library keeps internally. The library does not publish the table, so this script asks it:
for every element it knows it makes the InChI of one atom of an absolute mass near the expected
nominal one and reads the shift back, then checks that the nominal mass plus and minus one gives
"/i1+1" and "/i1-1". See inchi_nominal_masses.md. Run once by hand; the build never runs it.

    /usr/bin/python3 tools/gen_inchi_nominal_masses.py > src/chem/notation/inchi/inchi_nominal_masses.cpp
"""
import ctypes
import re

SYMBOLS = ("H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc Ti V Cr Mn Fe Co Ni Cu Zn Ga Ge "
           "As Se Br Kr Rb Sr Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In Sn Sb Te I Xe Cs Ba La Ce Pr Nd Pm Sm "
           "Eu Gd Tb Dy Ho Er Tm Yb Lu Hf Ta W Re Os Ir Pt Au Hg Tl Pb Bi Po At Rn Fr Ra Ac Th Pa U "
           "Np Pu Am Cm Bk Cf Es Fm Md No Lr Rf Db Sg Bh Hs Mt Ds Rg Cn Nh Fl Mc Lv Ts Og").split()

# Elements the library does not know (1.03 stops at Rf): no InChI it reads can name them, so
# their entries only complete the table. The mass numbers of the toolkit's element table
# (src/chem/model/element_table.cpp), Ts, which has none there, by its longest-lived isotope.
UNKNOWN_TO_LIBRARY = {105: 268, 106: 271, 107: 272, 108: 270, 109: 276, 110: 281, 111: 280,
                      112: 285, 113: 284, 114: 289, 115: 288, 116: 293, 117: 294, 118: 294}


class Atom(ctypes.Structure):
    _fields_ = [("x", ctypes.c_double), ("y", ctypes.c_double), ("z", ctypes.c_double),
                ("neighbor", ctypes.c_short * 20), ("bond_type", ctypes.c_byte * 20),
                ("bond_stereo", ctypes.c_byte * 20), ("elname", ctypes.c_char * 6),
                ("num_bonds", ctypes.c_short), ("num_iso_H", ctypes.c_byte * 4),
                ("isotopic_mass", ctypes.c_short), ("radical", ctypes.c_byte),
                ("charge", ctypes.c_byte)]


class Input(ctypes.Structure):
    _fields_ = [("atom", ctypes.POINTER(Atom)), ("stereo0D", ctypes.c_void_p),
                ("szOptions", ctypes.c_char_p), ("num_atoms", ctypes.c_short),
                ("num_stereo0D", ctypes.c_short)]


class Output(ctypes.Structure):
    _fields_ = [("szInChI", ctypes.c_char_p), ("szAuxInfo", ctypes.c_char_p),
                ("szMessage", ctypes.c_char_p), ("szLog", ctypes.c_char_p)]


LIB = ctypes.CDLL("libinchi.so.1")


def shift(symbol, mass):
    """The isotope shift the library writes for one atom of the absolute mass, None if unknown."""
    atom = Atom()
    atom.elname = symbol.encode()
    atom.isotopic_mass = mass
    record = Input(ctypes.pointer(atom), None, b"-DoNotAddH", 1, 0)
    out = Output()
    code = LIB.GetINCHI(ctypes.byref(record), ctypes.byref(out))
    text = out.szInChI.decode() if out.szInChI else ""
    LIB.FreeINCHI(ctypes.byref(out))
    if code != 0:
        return None
    found = re.search(r"/i1([+-]\d+)$", text)
    if not found:
        raise SystemExit("no isotope layer in %r for %s" % (text, symbol))
    return int(found.group(1))


def nominal_masses():
    table = [0]
    unknown = set()
    for z, symbol in enumerate(SYMBOLS, 1):
        # The library keeps the shift in a signed byte: start close enough to stay inside it.
        guess = round(2.45 * z) if z > 1 else 1
        d = shift(symbol, guess)
        if d is None:
            unknown.add(z)
            table.append(UNKNOWN_TO_LIBRARY.get(z, 0))
            continue
        mass = guess - d
        if shift(symbol, mass + 1) != 1 or (mass > 1 and shift(symbol, mass - 1) != -1):
            raise SystemExit("the shifts around %d disagree for %s" % (mass, symbol))
        table.append(mass)
    if unknown != set(UNKNOWN_TO_LIBRARY):
        raise SystemExit("the library knows other elements than listed: %r" % sorted(unknown))
    return table


def main():
    table = nominal_masses()
    print("// The InChI library's nominal mass of each element by atomic number 0 to 118, the base of")
    print("// the isotope layer's shifts. Generated from the library by tools/gen_inchi_nominal_masses.py;")
    print("// elements 105 to 118, which the library does not know, from the element table.")
    print('#include "chem/notation/inchi/inchi_nominal_masses.h"')
    print()
    print("namespace KxChem {")
    print()
    print("namespace {")
    print()
    print("const unsigned short kNominalMasses[119] = {")
    for start in range(0, 119, 10):
        row = ", ".join("%d" % m for m in table[start:start + 10])
        print("    %s," % row)
    print("};")
    print()
    print("}  // namespace")
    print()
    print("unsigned KxInChINominalMass(unsigned atomicNum) {")
    print("  return atomicNum < 119 ? kNominalMasses[atomicNum] : 0;")
    print("}")
    print()
    print("}  // namespace KxChem")


if __name__ == "__main__":
    main()
