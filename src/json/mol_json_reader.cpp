/*
 * Builds a molecule from a JSON document: atoms, bonds, stereo, groups, SD data, conformers,
 * styles and perception flags. ReadMolecule does the part common to both kinds of target, a
 * finishing step then walks the conformers for a multi-conformer or a plain graph molecule, and
 * styles and perception flags follow. MolReadState travels through all of this, linking positions
 * in the JSON arrays to the objects created and holding back stereo until the bonds exist. The
 * helpers return false to stop the read, while values merely out of range are clamped with a
 * warning. The text entry points check the document before the target molecule is cleared.
 */
#include "json/mol_json_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chem/model/conf_base.h"
#include "chem/model/group_base.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mdl_parity.h"
#include "chem/model/model_tags.h"
#include "chem/model/perception_flags.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/perception/clear_aromatic_flags.h"
#include "chem/perception/residue.h"
#include "chem/perception/stereo_from_3d.h"
#include "json/generic_data_json.h"
#include "json/json_document.h"
#include "json/json_getters.h"
#include "json/json_members.h"
#include "json/json_rapidjson.h"
#include "json/json_text.h"
#include "json/mol_json_names.h"
#include "json/mol_json_residues.h"
#include "json/mol_json_writer.h"
#include "json/mol_json_writer_stereo.h"
#include "json/style_json.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"
#include "system/tag_data.h"
#include "system/tag_registry.h"

namespace KxChem {

using KxSystem::KxIter;
using KxSystem::KxJSONResult;
using KxSystem::KxJSONValue;
using KxSystem::KxWarning;

namespace {

// What one document read builds up before the molecule is finished.
struct MolReadState {
  // Filled in document order, so bond ends and group members given as array positions can be
  // looked up here; the position need not equal GetIdx(). It stays empty when the document lists
  // no atoms, which is what sends ReadMolecule to "smiles".
  std::vector<KxAtomBase*> atoms;  // by position in "atoms"
  std::vector<KxBondBase*> bonds;  // by position in "bonds"
  // Keyed by GetIdx(), unlike the vectors above, and holding non-zero values only: no entry means
  // no stereo was given. ReadAtom fills it and ApplyAtomStereo uses it once the bonds are in
  // place.
  std::map<unsigned, unsigned> atomStereo;  // atom index -> stereo value
  std::map<unsigned, unsigned> bondStereo;  // bond index -> stereo value
  std::vector<KxResidue> residues;
  // Sized on first use and not cleared between conformer elements, so an element with a dimension
  // but no "coords" takes over what the previous element left.
  std::vector<float> coords;  // 3 per atom index, shared by all conformer elements
};

// Lets elements reached by plain rapidjson iteration be passed to the getters, which take a
// KxJSONValue.
const KxJSONValue& AsValue(const rapidjson::Value& v) { return KxSystem::KxAsJSONValue(v); }

void WarnValueAtBound(const char* array, unsigned i, const char* member, int bound) {
  KxWarning("JSON: %s[%d].%s has an invalid value, using %d instead", array, int(i), member, bound);
}

// Limits a charge to -32..32. The first test is written as a negation because a NaN fails every
// comparison: 40 gives 32, -50 gives -32, and NaN also gives -32 instead of slipping through.
double ClampPartialCharge(double q) {
  if (!(q >= -32.0)) return -32.0;
  return q > 32.0 ? 32.0 : q;
}

// A missing "atomdefaults" yields the built-in defaults with no error, while a member of the wrong
// type sets d.error and makes ReadAtoms stop. Numbers out of range are clamped here, so one bad
// default warns once and not again for each atom that uses it.
KxJSONAtomDefaults ReadAtomDefaultsObject(const KxSystem::KxJSONResult<const KxJSONValue*>& object) {
  KxJSONAtomDefaults d;
  if (object.error) d.error = true;
  if (!object.found || object.error) return d;
  const KxJSONValue& o = *object.value;
  const char* name = "atomdefaults";
  const auto atno = KxSystem::KxJSONGetUnsigned(o, "atno", false);
  if (atno.found) d.atno = atno.value;
  // Clamped to the same bound as an atom's own "atno" in ReadAtom; the two must change together,
  // or a default could pass here and be altered there.
  if (d.atno > 119) {
    d.atno = 119;
    KxWarning("JSON: %s.%s has an invalid value, using %u instead", name, "atno", 119u);
  }
  const auto chiral = KxSystem::KxJSONGetBool(o, "chiral", false);
  if (chiral.found) d.chiral = chiral.value;
  const auto isotope = KxSystem::KxJSONGetUnsigned(o, "isotope", false);
  if (isotope.found) d.isotope = isotope.value;
  if (d.isotope > 512) {
    d.isotope = 512;
    KxWarning("JSON: %s.%s has an invalid value, using %u instead", name, "isotope", 512u);
  }
  const auto charge = KxSystem::KxJSONGetInt(o, "formalcharge", false);
  if (charge.found) d.formalcharge = charge.value;
  // The sign decides which bound is used: -40 becomes -32 and 100 becomes 32.
  if (d.formalcharge < -32 || d.formalcharge > 32) {
    d.formalcharge = d.formalcharge < 0 ? -32 : 32;
    KxWarning("JSON: %s.%s has an invalid value, using %d instead", name, "formalcharge", d.formalcharge);
  }
  const auto partial = KxSystem::KxJSONGetDouble(o, "partialcharge", false);
  if (partial.found) {
    const double q = ClampPartialCharge(partial.value);
    // Written as a negated equality so that NaN, which equals nothing, also triggers the warning;
    // q is already -32 by then.
    if (!(q == partial.value))
      KxWarning("JSON: %s.%s has an invalid value, using %f instead", name, "partialcharge", q);
    d.partialcharge = q;
  }
  const auto hcount = KxSystem::KxJSONGetUnsigned(o, "imphcount", false);
  if (hcount.found) d.imphcount = hcount.value;
  if (d.imphcount > 9) {
    d.imphcount = 9;
    KxWarning("JSON: %s.%s has an invalid value, using %u instead", name, "imphcount", 9u);
  }
  const auto stereo = KxSystem::KxJSONGetString(o, "stereo", false);
  if (stereo.found) d.stereo = KxGetAtomStereoFromName(stereo.value);
  // Plain assignment loses nothing, since an error in the object itself returned earlier. A stereo
  // name that is not recognized counts as an error just like a wrong type, so it cannot silently
  // become the default of the atoms.
  d.error = atno.error || chiral.error || isotope.error || charge.error || partial.error || hcount.error ||
            stereo.error || d.stereo == KxJSONUnknownStereo;
  return d;
}

// Works as the atom version does: an absent object gives the built-in defaults, a wrong type or an
// unknown stereo name sets d.error. Here "order" is the one number that needs a bound.
KxJSONBondDefaults ReadBondDefaultsObject(const KxSystem::KxJSONResult<const KxJSONValue*>& object) {
  KxJSONBondDefaults d;
  if (object.error) d.error = true;
  if (!object.found || object.error) return d;
  const KxJSONValue& o = *object.value;
  const auto order = KxSystem::KxJSONGetUnsigned(o, "order", false);
  if (order.found) d.order = order.value;
  // Being unsigned, the default needs an upper bound only; ReadBond reads the bond's own order as
  // a signed number and bounds it on both sides.
  if (d.order > 4) {
    d.order = 4;
    KxWarning("JSON: %s.%s has an invalid value, using %d instead", "bonddefaults", "order", 4);
  }
  const auto ring = KxSystem::KxJSONGetBool(o, "ring", false);
  if (ring.found) d.ring = ring.value;
  const auto aromatic = KxSystem::KxJSONGetBool(o, "aromatic", false);
  if (aromatic.found) d.aromatic = aromatic.value;
  const auto chiral = KxSystem::KxJSONGetBool(o, "chiral", false);
  if (chiral.found) d.chiral = chiral.value;
  const auto stereo = KxSystem::KxJSONGetString(o, "stereo", false);
  if (stereo.found) d.stereo = GetBondStereoFromName(stereo.value);
  d.error = order.error || ring.error || aromatic.error || chiral.error || stereo.error ||
            d.stereo == KxJSONUnknownStereo;
  return d;
}

using KxSystem::KxJSONKeyIndex;
using KxSystem::KxJSONMembers;

// The members of the document, its atoms and its bonds, by their place in the key tables.
constexpr unsigned kMolAtomDefaults = KxJSONKeyIndex(KxMolJSONMolKeys, "atomdefaults");
// Each constant is computed at compile time and is an index into one key table. It is valid only
// with a KxJSONMembers built on the matching table, here KxMolJSONMolTable.
constexpr unsigned kMolAtoms = KxJSONKeyIndex(KxMolJSONMolKeys, "atoms");
constexpr unsigned kMolBondDefaults = KxJSONKeyIndex(KxMolJSONMolKeys, "bonddefaults");
constexpr unsigned kMolBonds = KxJSONKeyIndex(KxMolJSONMolKeys, "bonds");
constexpr unsigned kMolConformers = KxJSONKeyIndex(KxMolJSONMolKeys, "conformers");
constexpr unsigned kMolHint = KxJSONKeyIndex(KxMolJSONMolKeys, "kxhint");
constexpr unsigned kMolPerceived = KxJSONKeyIndex(KxMolJSONMolKeys, "perceived");
constexpr unsigned kMolRxn = KxJSONKeyIndex(KxMolJSONMolKeys, "rxn");
constexpr unsigned kMolSDData = KxJSONKeyIndex(KxMolJSONMolKeys, "sddata");
constexpr unsigned kMolSmiles = KxJSONKeyIndex(KxMolJSONMolKeys, "smiles");
constexpr unsigned kMolStyles = KxJSONKeyIndex(KxMolJSONMolKeys, "styles");
constexpr unsigned kMolTitle = KxJSONKeyIndex(KxMolJSONMolKeys, "title");
constexpr unsigned kMolVersion = KxJSONKeyIndex(KxMolJSONMolKeys, "version");
// Indexes into the atom table, for use with members built on KxMolJSONAtomTable. Names such as
// "kxhint" and "stereo" appear in more than one table, so a constant of another group must not
// stand in for one of these.
constexpr unsigned kAtomAtno = KxJSONKeyIndex(KxMolJSONAtomKeys, "atno");
constexpr unsigned kAtomIsotope = KxJSONKeyIndex(KxMolJSONAtomKeys, "isotope");
constexpr unsigned kAtomStereo = KxJSONKeyIndex(KxMolJSONAtomKeys, "stereo");
constexpr unsigned kAtomChiral = KxJSONKeyIndex(KxMolJSONAtomKeys, "chiral");
constexpr unsigned kAtomHCount = KxJSONKeyIndex(KxMolJSONAtomKeys, "imphcount");
constexpr unsigned kAtomCharge = KxJSONKeyIndex(KxMolJSONAtomKeys, "formalcharge");
constexpr unsigned kAtomPartialCharge = KxJSONKeyIndex(KxMolJSONAtomKeys, "partialcharge");
constexpr unsigned kAtomName = KxJSONKeyIndex(KxMolJSONAtomKeys, "name");
constexpr unsigned kAtomMapIdx = KxJSONKeyIndex(KxMolJSONAtomKeys, "mapidx");
constexpr unsigned kAtomRGroup = KxJSONKeyIndex(KxMolJSONAtomKeys, "rgroup");
constexpr unsigned kAtomRxnRole = KxJSONKeyIndex(KxMolJSONAtomKeys, "rxnrole");
constexpr unsigned kAtomHint = KxJSONKeyIndex(KxMolJSONAtomKeys, "kxhint");
// Indexes into the bond table; "atoms" here is the pair of bond ends, not the document's atom
// list.
constexpr unsigned kBondAtoms = KxJSONKeyIndex(KxMolJSONBondKeys, "atoms");
constexpr unsigned kBondOrder = KxJSONKeyIndex(KxMolJSONBondKeys, "order");
constexpr unsigned kBondRing = KxJSONKeyIndex(KxMolJSONBondKeys, "ring");
constexpr unsigned kBondChiral = KxJSONKeyIndex(KxMolJSONBondKeys, "chiral");
constexpr unsigned kBondAromatic = KxJSONKeyIndex(KxMolJSONBondKeys, "aromatic");
constexpr unsigned kBondStereo = KxJSONKeyIndex(KxMolJSONBondKeys, "stereo");
constexpr unsigned kBondHint = KxJSONKeyIndex(KxMolJSONBondKeys, "kxhint");

// The generic data of an atom, bond or conformer: only members outside the table (or a hint
// object, whose type is checked) can give any.
template <std::size_t N>
bool ReadGenericData(KxSystem::KxBase& target, const KxJSONMembers& members, const char* const (&keys)[N], unsigned hint) {
  // The early return keeps the usual element, which has known members only, from being walked a
  // second time for data it cannot have.
  if (!members.HasOthers() && !members.Find(hint)) return true;
  return KxSystem::KxReadGenericDataJSON(target, members.Value(), keys, unsigned(N));
}

// Must pass before an element's members are looked up, since rapidjson allows member access on
// objects only. Callers treat false as the end of the whole read, not as an element to skip.
bool IsElementObject(const rapidjson::Value& element, const char* array, unsigned i) {
  if (element.IsObject()) return true;
  KxWarning("JSON: %s[%d] must be an object", array, int(i));
  return false;
}

// The map index from "mapidx" and "rgroup" (which wins); 0 and false-free when neither is there.
bool ReadMapIndex(const KxJSONMembers& o, unsigned i, KxAtomBase& atom) {
  // Setting "mapidx" first lets it survive an "rgroup" that is empty or whose first value is not
  // unsigned. With mapidx 3 and rgroup [7, 8] the atom ends up with 7 and two warnings are given,
  // one for the extra value and one for the ignored mapidx.
  const auto mapidx = o.Unsigned(kAtomMapIdx);
  if (mapidx.error) return false;
  if (mapidx.found) atom.SetMapIdx(mapidx.value);
  const auto rgroup = o.Array(kAtomRGroup);
  if (rgroup.error) return false;
  if (!rgroup.found || rgroup.value->Empty()) return true;
  if (rgroup.value->Size() > 1)
    KxWarning("JSON: %s[%d].%s has a multi-value array, reading first element only", "atoms", int(i), "rgroup");
  // Reached only with a non-empty array, so element 0 exists.
  const rapidjson::Value& first = (*rgroup.value)[0];
  if (!first.IsUint()) {
    KxWarning("JSON: %s[%d].%s array value not unsigned, ignored", "atoms", int(i), "rgroup");
    return true;
  }
  atom.SetMapIdx(first.GetUint());
  if (mapidx.found) KxWarning("JSON: %s[%d] has both mapidx and rgroup, ignoring mapidx", "atoms", int(i));
  return true;
}

// Creates one atom, then sets its properties, each taken from the atom's own member or else from
// the defaults. A wrong type stops at once, and the atom is already part of the molecule by then,
// so after a failure the caller is left with a partly filled molecule.
bool ReadAtom(KxMolBase& mol, const KxJSONMembers& o, unsigned i, const KxJSONAtomDefaults& d, MolReadState& state) {
  const auto atno = o.Unsigned(kAtomAtno);
  if (atno.error) return false;
  // The element's own value wins; the default applies only when the member is absent, so an
  // explicit 0 is kept as 0.
  unsigned atomicNum = atno.found ? atno.value : d.atno;
  if (atomicNum > 119) {
    atomicNum = 119;
    WarnValueAtBound("atoms", i, "atno", 119);
  }
  // Created before the other members are read, because they are compared with what a new atom
  // reports and because its GetIdx() is the key for the stereo map.
  KxAtomBase* atom = mol.NewAtom(atomicNum);
  if (!atom) return false;
  // Values are set only where they differ from a new atom's: a flag set to its default would
  // still cost the atom a generic-data entry on some molecule kinds.
  state.atoms.push_back(atom);

  const auto isotope = o.Unsigned(kAtomIsotope);
  if (isotope.error) return false;
  unsigned mass = isotope.found ? isotope.value : d.isotope;
  if (mass > 512) {
    mass = 512;
    WarnValueAtBound("atoms", i, "isotope", 512);
  }
  // Also covers the common case where both the document and the new atom say 0, in which nothing
  // is set.
  if (mass != atom->GetIsotope()) atom->SetIsotope(mass);

  // A hydrogen is never a stereo centre: what a document says of one is not taken.
  if (atomicNum != 1) {
    // Since this is skipped for hydrogens, an unknown stereo name on a hydrogen, or a chiral
    // stereo default meant for the other atoms, neither fails the read nor leaves an entry.
    const auto stereo = o.String(kAtomStereo);
    if (stereo.error) return false;
    const unsigned value = stereo.found ? KxGetAtomStereoFromName(stereo.value) : d.stereo;
    if (value == KxJSONUnknownStereo) return false;
    // Only recorded at this point: the value describes an arrangement of neighbours, and no bond
    // has been read yet.
    if (value != 0) state.atomStereo[atom->GetIdx()] = value;
    const auto chiral = o.Bool(kAtomChiral);
    if (chiral.error) return false;
    const bool isChiral = chiral.found ? chiral.value : d.chiral;
    if (isChiral != atom->IsChiral()) atom->SetChiral(isChiral);
  }

  const auto hcount = o.Unsigned(kAtomHCount);
  if (hcount.error) return false;
  unsigned hydrogens = hcount.found ? hcount.value : d.imphcount;
  if (hydrogens > 9) {
    hydrogens = 9;
    WarnValueAtBound("atoms", i, "imphcount", 9);
  }
  if (hydrogens != atom->GetImplicitHCount()) atom->SetImplicitHCount(hydrogens);

  const auto charge = o.Int(kAtomCharge);
  if (charge.error) return false;
  int formal = charge.found ? charge.value : d.formalcharge;
  // The same range as for the default, taken on both sides: 50 is set as 32 and -33 as -32, with a
  // warning naming the atom's position.
  if (formal < -32 || formal > 32) {
    formal = formal < 0 ? -32 : 32;
    WarnValueAtBound("atoms", i, "formalcharge", formal);
  }
  if (formal != atom->GetFormalCharge()) atom->SetFormalCharge(formal);

  const auto partial = o.Double(kAtomPartialCharge);
  if (partial.error) return false;
  double q = partial.found ? partial.value : d.partialcharge;
  const double clamped = ClampPartialCharge(q);
  // True for NaN as well as for values out of range, so the warning appears and q becomes the
  // clamped value before it is compared with the atom's.
  if (!(clamped == q)) {
    KxWarning("JSON: %s[%d].%s has an invalid value, using %f instead", "atoms", int(i), "partialcharge", clamped);
    q = clamped;
  }
  if (!(q == atom->GetPartialCharge())) atom->SetPartialCharge(q);

  if (!ReadGenericData(*atom, o, KxMolJSONAtomKeys, kAtomHint)) return false;
  // Relies on state.residues, which ReadAtoms fills before the first atom is read.
  if (!KxReadJSONAtomResidue(o, *atom, i, state.residues)) return false;

  const auto name = o.String(kAtomName);
  if (name.error) return false;
  if (name.found) atom->SetName(name.value);
  // Comes after the generic data, so a map index given by "mapidx" or "rgroup" is set last.
  if (!ReadMapIndex(o, i, *atom)) return false;
  const auto role = o.String(kAtomRxnRole);
  if (role.error) return false;
  if (role.found) atom->SetRxnRole(decodeRxnRole(role.value));
  return true;
}

// An absent "atoms" is not an error: it returns before the defaults and residues are looked at,
// and ReadMolecule may then use "smiles".
bool ReadAtoms(KxMolBase& mol, const KxJSONMembers& doc, MolReadState& state) {
  const auto atoms = doc.Array(kMolAtoms);
  if (atoms.error) return false;
  if (!atoms.found) return true;
  const KxJSONAtomDefaults defaults = ReadAtomDefaultsObject(doc.Object(kMolAtomDefaults));
  if (defaults.error) return false;
  // The residue list has to be complete before the loop, as each atom is matched against it while
  // it is read.
  if (!KxReadJSONResidues(doc.Value(), state.residues)) return false;
  state.atoms.reserve(atoms.value->Size());
  unsigned i = 0;
  for (const rapidjson::Value& element : atoms.value->GetArray()) {
    if (!IsElementObject(element, "atoms", i)) return false;
    // The key table passed here must be the atom one, since ReadAtom looks members up by the kAtom
    // constants.
    if (!ReadAtom(mol, KxJSONMembers(AsValue(element), KxMolJSONAtomTable), i, defaults, state)) return false;
    ++i;
  }
  return true;
}

// Both ends as atoms of the list; false with the member's message otherwise.
bool ReadBondEnds(const KxJSONMembers& o, unsigned i, const MolReadState& state, KxAtomBase*& bgn, KxAtomBase*& end) {
  // Asked for as a required member, so a missing pair comes back as an error and ends.value can be
  // used below.
  const auto ends = o.Array(kBondAtoms, true);
  if (ends.error) return false;
  const KxJSONValue& pair = *ends.value;
  if (pair.Size() != 2) {
    KxWarning("JSON: %s[%d].%s must have an array length of 2", "bonds", int(i), "atoms");
    return false;
  }
  if (!pair[0].IsUint() || !pair[1].IsUint()) {
    KxWarning("JSON: %s[%d].%s must be an array of unsigned ints", "bonds", int(i), "atoms");
    return false;
  }
  // Positions in the atom list, starting at 0: with three atoms, [0, 3] is refused because 3 is
  // not below 3. The range tests come first in the condition below, as the later bond lookup
  // indexes the list with both values.
  const unsigned a = pair[0].GetUint(), b = pair[1].GetUint();
  // A bond of an atom to itself, or a second bond between two atoms, is no connection table
  // any perception can work on.
  if (a >= state.atoms.size() || b >= state.atoms.size() || a == b ||
      state.atoms[a]->GetBond(state.atoms[b]) != nullptr) {
    KxWarning("JSON: %s[%d].%s array contains an invalid index to atoms", "bonds", int(i), "atoms");
    return false;
  }
  bgn = state.atoms[a];
  end = state.atoms[b];
  return true;
}

// Creates a bond between atoms already read, then sets its flags and data. As with atoms, the bond
// stays in the molecule if a later member is wrong and the read fails.
bool ReadBond(KxMolBase& mol, const KxJSONMembers& o, unsigned i, const KxJSONBondDefaults& d, MolReadState& state) {
  KxAtomBase* bgn = nullptr;
  KxAtomBase* end = nullptr;
  if (!ReadBondEnds(o, i, state, bgn, end)) return false;
  // Read as signed so that a negative order reaches the clamp: -1 becomes 0 and 7 becomes 4, each
  // with a warning.
  const auto order = o.Int(kBondOrder);
  if (order.error) return false;
  int value = order.found ? order.value : int(d.order);
  if (value < 0 || value > 4) {
    value = value < 0 ? 0 : 4;
    WarnValueAtBound("bonds", i, "order", value);
  }
  KxBondBase* bond = mol.NewBond(bgn, end, unsigned(value));
  if (!bond) return false;
  // Pushed once per element and in order, so that a group's "bonds" positions find the right bond.
  state.bonds.push_back(bond);

  const auto ring = o.Bool(kBondRing);
  if (ring.error) return false;
  const bool inRing = ring.found ? ring.value : d.ring;
  if (inRing != bond->IsInRing()) bond->SetInRing(inRing);
  // The end atoms are only ever switched on here. An atom can have both ring and chain bonds, so
  // clearing the flag for a bond outside a ring would undo what an earlier ring bond had set.
  if (inRing) {
    bgn->SetInRing(true);
    end->SetInRing(true);
  }
  const auto chiral = o.Bool(kBondChiral);
  if (chiral.error) return false;
  const bool isChiral = chiral.found ? chiral.value : d.chiral;
  if (isChiral != bond->IsChiral()) bond->SetChiral(isChiral);
  const auto aromatic = o.Bool(kBondAromatic);
  if (aromatic.error) return false;
  const bool isAromatic = aromatic.found ? aromatic.value : d.aromatic;
  if (isAromatic != bond->IsAromatic()) bond->SetAromatic(isAromatic);
  // The same one-way rule as for rings: one aromatic bond makes both ends aromatic, and a later
  // single bond at the same atom must not take that back.
  if (isAromatic) {
    bgn->SetAromatic(true);
    end->SetAromatic(true);
  }
  if (!ReadGenericData(*bond, o, KxMolJSONBondKeys, kBondHint)) return false;
  const auto stereo = o.String(kBondStereo);
  if (stereo.error) return false;
  const unsigned mark = stereo.found ? GetBondStereoFromName(stereo.value) : d.stereo;
  if (mark == KxJSONUnknownStereo) return false;
  // Held back like the atom stereo, because a cis/trans value needs reference neighbours whose
  // bonds may come later in the list.
  if (mark != 0) state.bondStereo[bond->GetIdx()] = mark;
  return true;
}

// Reads the defaults before looking for the list, so a faulty "bonddefaults" fails the read even
// in a document without bonds. Needs state.atoms complete, as the bond ends are looked up there.
bool ReadBonds(KxMolBase& mol, const KxJSONMembers& doc, MolReadState& state) {
  const KxJSONBondDefaults defaults = ReadBondDefaultsObject(doc.Object(kMolBondDefaults));
  if (defaults.error) return false;
  const auto bonds = doc.Array(kMolBonds);
  if (bonds.error) return false;
  if (!bonds.found) return true;
  state.bonds.reserve(bonds.value->Size());
  unsigned i = 0;
  for (const rapidjson::Value& element : bonds.value->GetArray()) {
    if (!IsElementObject(element, "bonds", i)) return false;
    if (!ReadBond(mol, KxJSONMembers(AsValue(element), KxMolJSONBondTable), i, defaults, state)) return false;
    ++i;
  }
  return true;
}

// Must run after ReadBonds, since the value is applied to the atom's neighbours in the order
// KxJSONSortedNbrs gives them. A value the atom does not accept is reported and the read goes on.
void ApplyAtomStereo(KxMolBase& mol, const MolReadState& state) {
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
    if (a->GetAtomicNum() == 1) continue;
    const auto found = state.atomStereo.find(a->GetIdx());
    // Distinguishes no entry from a value; ReadAtom stores no zeros, so whatever is found is meant
    // to be set.
    if (found == state.atomStereo.end()) continue;
    if (!a->SetStereo(KxJSONSortedNbrs(**a), KxStereoTetra, found->second))
      KxWarning("JSON: %s[%d] incorrect stereo applied to %s", "atoms", int(a->GetIdx()), mol.GetTitle());
  }
}

void WarnBondStereo(unsigned idx) { KxWarning("JSON: %s[%d].%s has incorrect stereo", "bonds", int(idx), "stereo"); }

// Handles two kinds of value: drawing marks, which are kept as data on the bond, and cis/trans
// values, which are set relative to a neighbour at each end. Problems give a warning and do not
// end the read.
void ApplyBondStereo(KxMolBase& mol, const MolReadState& state) {
  for (KxIter<KxBondBase> b(mol.GetBonds()); b; ++b) {
    const auto found = state.bondStereo.find(b->GetIdx());
    if (found == state.bondStereo.end()) continue;
    const unsigned value = found->second;
    if (value == KxBondMarkHash || value == KxBondMarkWedge || value == KxBondMarkWavy ||
        value == KxBondMarkDoubleEither) {
      // A mark describes how the bond is drawn and needs no reference atoms, so it is stored under
      // a tag and the bond skips the cis/trans step.
      b->SetData<unsigned>(KxTagBondMark, value);
      continue;
    }
    KxAtomBase* bgnRef = nullptr;
    KxAtomBase* endRef = nullptr;
    KxJSONBondStereoRefs(**b, bgnRef, endRef);
    if (!bgnRef) WarnBondStereo(b->GetIdx());
    if (!endRef) {
      WarnBondStereo(b->GetIdx());
      continue;
    }
    std::vector<KxAtomBase*> refs;
    if (bgnRef) refs.push_back(bgnRef);
    refs.push_back(endRef);
    if (!b->SetStereo(refs, KxStereoCisTrans, value)) WarnBondStereo(b->GetIdx());
  }
}

// Sets the listed perception flags and, with them, the aromaticity model. It trusts the document's
// claim and perceives nothing itself, so it must run after every step that changes the molecule.
bool ReadPerceived(KxMolBase& mol, const KxJSONMembers& doc) {
  const auto perceived = doc.Object(kMolPerceived);
  if (perceived.error) return false;
  if (!perceived.found) return true;
  const auto flags = KxSystem::KxJSONGetArray(*perceived.value, "flags", false);
  if (flags.error) return false;
  if (!flags.found) return true;
  bool aromaticity = false;
  unsigned i = 0;
  for (const rapidjson::Value& element : flags.value->GetArray()) {
    if (!element.IsString()) {
      KxWarning("JSON: %s[%d] must be a string", "perceived", int(i));
      return false;
    }
    const std::string name(element.GetString(), element.GetStringLength());
    // A result of 0 means the name is not known, and the read fails instead of dropping the flag.
    // Flags listed before it have been set by then.
    const unsigned bit = KxJSONPerceptionFromName(name);
    if (bit == 0) {
      KxWarning("JSON: %s[%d] has an unrecognized perception: '%s'", "perceived", int(i), name.c_str());
      return false;
    }
    mol.SetPerceived(bit, true);
    if (bit == KxPerceivedAromaticity) {
      aromaticity = true;
      // Model 2 is stored as a default as soon as aromaticity is listed, and "aromodel" below
      // replaces it if present.
      mol.SetData<unsigned>(KxTagAromaticityModel, 2u);
    }
    ++i;
  }
  // "aromodel" is looked at only when aromaticity was listed; without that flag it has no effect.
  if (!aromaticity) return true;
  const auto model = KxSystem::KxJSONGetString(*perceived.value, "aromodel", false);
  if (model.error) return false;
  if (model.found) mol.SetData<unsigned>(KxTagAromaticityModel, decodeAroModel(model.value));
  return true;
}

// Shared by the molecule and the conformers. Each entry must be a pair of two strings, such as
// ["tag", "value"]; the first entry of another shape ends the read, with earlier pairs already
// added. The strings are built with their length, so an embedded null character does not cut them
// short.
bool ReadSDPairs(KxBase& owner, const KxSystem::KxJSONResult<const KxJSONValue*>& pairs) {
  if (pairs.error) return false;
  if (!pairs.found) return true;
  unsigned i = 0;
  for (const rapidjson::Value& pair : pairs.value->GetArray()) {
    if (!pair.IsArray()) {
      KxWarning("%s[%d] attribute must have an array type", "sddata", int(i));
      return false;
    }
    if (pair.Size() != 2) {
      KxWarning("%s[%d] must be an array of size 2", "sddata", int(i));
      return false;
    }
    if (!pair[0].IsString() || !pair[1].IsString()) {
      KxWarning("%s[%d] data pairs must be an array of strings", "sddata", int(i));
      return false;
    }
    // Added, not set: an SD record may repeat a tag, and each item must come back.
    if (!KxAddSDData(owner, std::string(pair[0].GetString(), pair[0].GetStringLength()),
                     std::string(pair[1].GetString(), pair[1].GetStringLength())))
      return false;
    ++i;
  }
  return true;
}

// For conformer objects, which have no prepared member table; the molecule's own "sddata" goes to
// ReadSDPairs directly.
bool ReadSDData(KxBase& owner, const KxJSONValue& object) {
  return ReadSDPairs(owner, KxSystem::KxJSONGetArray(object, "sddata", false));
}

// The members of one group as list entries; false (the group skipped) on a member that is no
// unsigned number, and failed set when one names no entry.
template <class T>
bool GroupMembers(const KxJSONValue& group, const char* member, unsigned g, const std::vector<T*>& list,
                  std::vector<T*>& out, bool& failed) {
  // There are three outcomes. A missing array is fine and leaves out empty. An element that is not
  // unsigned returns false with failed unset, so only this group is dropped. A member that is no
  // array, or an index past the list, also sets failed, which ends the whole read.
  const auto array = KxSystem::KxJSONGetArray(group, member, false);
  if (array.error) {
    failed = true;
    return false;
  }
  if (!array.found) return true;
  for (const rapidjson::Value& element : array.value->GetArray()) {
    if (!element.IsUint()) {
      KxWarning("JSON: %s[%d].%s must be an array of unsigned ints", "groups", int(g), member);
      return false;
    }
    // With no entries in the list every index is refused, as happens for a molecule built from
    // "smiles", where the document's atom and bond lists are empty.
    if (element.GetUint() >= list.size()) {
      KxWarning("JSON: %s[%d].%s array contains an invalid index to %s", "groups", int(g), member, member);
      failed = true;
      return false;
    }
    out.push_back(list[element.GetUint()]);
  }
  return true;
}

// Adds the groups of one conformer element to owner, which is the conformer itself or the graph
// molecule. The members are found through the atom and bond lists of the state, so both lists must
// be complete.
bool ReadGroups(KxMolBase& owner, const KxJSONValue& object, const MolReadState& state) {
  const auto groups = KxSystem::KxJSONGetArray(object, "groups", false);
  if (groups.error) return false;
  if (!groups.found) return true;
  unsigned g = 0;
  for (const rapidjson::Value& element : groups.value->GetArray()) {
    // Counted before the checks that skip a group, so warnings keep naming the element's real
    // position in the array.
    const unsigned position = g++;
    if (!IsElementObject(element, "groups", position)) return false;
    const KxJSONValue& group = AsValue(element);
    const auto gtype = KxSystem::KxJSONGetString(group, "gtype", false);
    if (gtype.error) return false;
    if (!gtype.found) {
      KxWarning("JSON: No group type provided, skipping group");
      continue;
    }
    const int type = KxGroupTypeFromName(gtype.value.c_str());
    if (type == 0) {
      KxWarning("JSON: Invalid group type: %s, skipping group", gtype.value.c_str());
      continue;
    }
    std::vector<KxAtomBase*> atoms;
    std::vector<KxBondBase*> bonds;
    bool failed = false;
    // The bonds are read only if the atoms were accepted, so a skipped group gives one warning and
    // not two.
    const bool ok = GroupMembers(group, "atoms", position, state.atoms, atoms, failed) &&
                    GroupMembers(group, "bonds", position, state.bonds, bonds, failed);
    if (failed) return false;
    // Reached with ok false when a member was not an unsigned number; the group is then left out
    // and the loop goes on.
    if (ok) owner.NewGroup(unsigned(type), atoms, bonds);
  }
  return true;
}

// The atoms in the order of a conformer's "coords": the document's atom list, or, for a
// molecule built from "smiles", its atoms in ascending index as a writer lists them.
std::vector<KxAtomBase*> CoordinateOrder(const KxMolBase& mol, const MolReadState& state) {
  // The document's list comes first because rows follow the order of its "atoms". For "smiles" the
  // sort makes the result independent of the order the iterator uses, so row 0 belongs to the
  // lowest index.
  if (!state.atoms.empty()) return state.atoms;
  std::vector<KxAtomBase*> atoms;
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) atoms.push_back(*a);
  std::sort(atoms.begin(), atoms.end(), [](const KxAtomBase* a, const KxAtomBase* b) { return a->GetIdx() < b->GetIdx(); });
  return atoms;
}

// A number as a document writes it; a finite one in its shortest form.
std::string NumberText(double value) {
  // Separate because a non-finite value has no JSON number form. For the rest, to_chars without a
  // precision gives the shortest text that reads back as the same double, at most 24 characters,
  // so 32 are enough. It writes no terminating null, hence the string is built up to end.
  if (!std::isfinite(value)) return KxSystem::KxJSONNonFiniteText(value);
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return std::string(text, ec == std::errc() ? end : text);
}

// "dimension" and "coords" of conformer element i into the shared buffer; dimension is 0
// when the element has none.
bool ReadConformerCoords(const KxMolBase& mol, const KxJSONValue& conf, unsigned i, MolReadState& state,
                         unsigned& dimension) {
  const auto dim = KxSystem::KxJSONGetUnsigned(conf, "dimension", false);
  if (dim.error) return false;
  dimension = dim.found ? dim.value : 0;
  // The buffer holds three values per atom: a larger dimension has nowhere to go.
  if (dimension > 3) {
    KxWarning("JSON: %s[%d].%s has an invalid value", "conformers", int(i), "dimension");
    return false;
  }
  // Dimensions 0 and 1 carry no coordinates: "coords" is not even looked at, and ApplyCoords
  // leaves the target alone.
  if (dimension < 2) return true;
  // Sized by the highest atom index and not by the atom count, because the buffer is addressed by
  // GetIdx(), which can have gaps. The zeros also fill the places no atom uses.
  if (state.coords.empty()) state.coords.assign(size_t(mol.GetMaxAtomIdx()) * 3, 0.0f);
  // Planar coordinates lie in z = 0, whatever an earlier element of the document held.
  if (dimension == 2)
    for (size_t k = 2; k < state.coords.size(); k += 3) state.coords[k] = 0.0f;
  const auto coords = KxSystem::KxJSONGetArray(conf, "coords", false);
  if (coords.error) return false;
  // Not an error: the buffer keeps the coordinates of the previous element, or zeros for the first
  // one, and these are what the target gets.
  if (!coords.found) return true;
  const std::vector<KxAtomBase*> order = CoordinateOrder(mol, state);
  // The first test matches the rows to the atom order, the second makes sure this order covers the
  // whole molecule, so no atom is left with stale values.
  if (coords.value->Size() != order.size() || order.size() != mol.NumAtoms()) {
    KxWarning("JSON: %s[%d].%s array length does not match the number of atoms", "conformers", int(i), "coords");
    return false;
  }
  for (rapidjson::SizeType j = 0; j < coords.value->Size(); ++j) {
    const rapidjson::Value& row = (*coords.value)[j];
    if (!row.IsArray()) {
      KxWarning("JSON: %s[%d].%s[%d] must be an array", "conformers", int(i), "coords", int(j));
      return false;
    }
    // Rows must be exactly as long as the dimension says: with dimension 2, [1.0, 2.0, 0.0] is
    // refused. This also keeps the inner loop inside the row.
    if (row.Size() != dimension) {
      KxWarning("JSON: %s[%d].%s[%d] array length must be equal to mol.dimension", "conformers", int(i), "coords",
                int(j));
      return false;
    }
    // The row's place comes from the atom's index, not from the row number: an atom with index 4
    // starts at value 12. For planar input only the first two values are written, and z keeps the
    // 0 set above.
    float* at = &state.coords[size_t(order[j]->GetIdx()) * 3];
    for (rapidjson::SizeType k = 0; k < dimension; ++k) {
      if (!row[k].IsNumber()) {
        KxWarning("JSON: %s[%d].%s[%d][%d] must be a number", "conformers", int(i), "coords", int(j), int(k));
        return false;
      }
      // No coordinate that is not finite is taken (NaN, the infinities, or a number beyond a
      // float): the SD reader refuses them too, and a molecule holding one could not be
      // written as JSON again.
      const double value = row[k].GetDouble();
      // Converted before the test so that the stored float is what gets checked: 1e39 is finite as
      // a double but lies beyond the largest float, about 3.4e38, and is refused.
      at[k] = float(value);
      if (!std::isfinite(at[k])) {
        KxWarning("JSON: %s[%d].%s[%d][%d], a coordinate of atom %d, is not finite as a float (%s)", "conformers",
                  int(i), "coords", int(j), int(k), int(j), NumberText(value).c_str());
        return false;
      }
    }
  }
  return true;
}

// Each element of "conformers" checked and its coordinates read into the buffer, then handed to
// apply(element, position, dimension, active); the first false ends the walk.
template <class Apply>
bool ForEachConformer(const KxMolBase& mol, const KxJSONMembers& doc, MolReadState& state, Apply apply) {
  // An absent list is fine and leaves the molecule without coordinates from the document.
  const auto confs = doc.Array(kMolConformers);
  if (confs.error) return false;
  if (!confs.found) return true;
  unsigned position = 0;
  for (const rapidjson::Value& element : confs.value->GetArray()) {
    if (!IsElementObject(element, "conformers", position)) return false;
    const KxJSONValue& object = AsValue(element);
    unsigned dimension = 0;
    // Done for every element, also those apply goes on to ignore, so a malformed conformer fails
    // the read for either kind of molecule. The buffer holds this element's coordinates only until
    // the next turn, so apply has to copy them out at once.
    if (!ReadConformerCoords(mol, object, position, state, dimension)) return false;
    const auto active = KxSystem::KxJSONGetBool(object, "active", false);
    // A missing "active" counts as false.
    if (active.error || !apply(object, position, dimension, active.found && active.value)) return false;
    ++position;
  }
  return true;
}

// A conformer or the single-conformer molecule takes the buffer's coordinates.
void ApplyCoords(KxMolBase& target, unsigned dimension, const MolReadState& state) {
  // Below 2 there is nothing to place, so the target keeps the dimension and coordinates it had.
  if (dimension < 2) return;
  target.SetDimension(dimension);
  if (!state.coords.empty()) target.SetCoords(state.coords.data());
}

// Turns each element into a conformer with its own title, data, groups and SD data. It expects the
// molecule to hold exactly one fresh conformer, which KxReadMCMolJSONObject creates beforehand.
bool FinishMCConformers(KxMCMolBase& mol, const KxJSONMembers& doc, MolReadState& state) {
  return ForEachConformer(mol, doc, state, [&](const KxJSONValue& object, unsigned position, unsigned dimension,
                                                bool active) {
    // The first element fills the conformer that is already there; adding a new one would leave an
    // empty conformer at the front. Later elements each add one.
    KxConfBase* conf = position == 0 ? mol.GetActive() : mol.NewConf();
    if (!conf) {
      KxWarning("JSON: finalizeConf(KxMCMolBase): conf is null");
      return false;
    }
    ApplyCoords(*conf, dimension, state);
    const auto title = KxSystem::KxJSONGetString(object, "title", false);
    if (title.error) return false;
    if (title.found) conf->SetTitle(title.value);
    if (!KxSystem::KxReadGenericDataJSON(*conf, object, KxMolJSONConfKeys, unsigned(std::size(KxMolJSONConfKeys))))
      return false;
    if (!ReadGroups(*conf, object, state) || !ReadSDData(*conf, object)) return false;
    // If several elements are marked active, the last one stands, as each calls SetActive in turn.
    if (active) mol.SetActive(conf);
    return true;
  });
}

// A graph molecule has room for one set of coordinates. The first element is applied in any case,
// and a later one marked active is applied on top of it: with three elements and the third active,
// elements 0 and 2 are used and the coordinates of 2 remain. Groups of both are added to the
// molecule.
bool FinishGraphConformers(KxMolBase& mol, const KxJSONMembers& doc, MolReadState& state) {
  return ForEachConformer(mol, doc, state, [&](const KxJSONValue& object, unsigned position, unsigned dimension,
                                                bool active) {
    // Tested for equality so the warning comes once, at the second element, however many follow.
    if (position == 1)
      KxWarning("JSON: finalizeConf(): Reading multi-conformer JSON into KxMolBase object; multiple conformers are "
                "ignored");
    if (position > 0 && !active) return true;
    if (!ReadGroups(mol, object, state)) return false;
    ApplyCoords(mol, dimension, state);
    if (object.HasMember("title") || object.HasMember("sddata") || object.HasMember("userdata"))
      KxWarning("JSON: finalizeConf(): Reading multi-conformer JSON into KxMolBase object; conformer data is ignored");
    return true;
  });
}

// The members every document object has, in their reading order, up to the conformers.
bool ReadMolecule(KxMolBase& mol, const KxJSONMembers& doc, MolReadState& state) {
  // Fills the molecule in an order the steps depend on: bonds need the atom list, stereo needs
  // atoms and bonds, and "smiles" is considered only when no atoms were listed.
  if (!doc.Value().IsObject()) {
    KxWarning("JSON: Top level document must be an object");
    return false;
  }
  const auto version = doc.String(kMolVersion, true);
  // The version is a required member and is checked before anything is taken from the document.
  if (version.error || !KxSystem::KxJSONCheckVersion(version.value)) return false;
  const auto title = doc.String(kMolTitle);
  if (title.error) return false;
  // Set early, which lets the stereo warnings further down name the molecule.
  if (title.found) mol.SetTitle(title.value);
  const auto rxn = doc.Bool(kMolRxn);
  if (rxn.error) return false;
  if (rxn.found) mol.SetRxn(rxn.value);
  if (!ReadAtoms(mol, doc, state) || !ReadBonds(mol, doc, state)) return false;
  if (!ReadGenericData(mol, doc, KxMolJSONMolKeys, kMolHint)) return false;
  if (!ReadSDPairs(mol, doc.Array(kMolSDData))) return false;
  // Both stereo steps follow the complete bond list, because their values refer to neighbours that
  // any of the bonds may have added.
  ApplyAtomStereo(mol, state);
  ApplyBondStereo(mol, state);
  // Listed atoms take precedence, and "smiles" is then not read at all. A SMILES string that does
  // not parse gives a warning only, and the read continues with whatever the molecule holds.
  if (state.atoms.empty()) {
    const auto smiles = doc.String(kMolSmiles);
    if (smiles.error) return false;
    if (smiles.found && !KxParseSmiles(mol, smiles.value, KxParseSmilesOptions()))
      KxWarning("JSON: Failed to parse smiles");
  }
  return true;
}

// Hands over the document's atom list, so the styles can refer to atoms by their position in the
// document.
bool ReadStyles(KxMolBase& mol, const KxJSONMembers& doc, const MolReadState& state) {
  const auto styles = doc.Object(kMolStyles);
  if (styles.error) return false;
  if (!styles.found) return true;
  return KxReadStylesJSON(mol, *styles.value, &state.atoms);
}

unsigned MDLQueryBondStereoCareTagId() {
  // A function-level static: the tag is looked up once, on the first call, and C++ makes that
  // initialization thread-safe.
  static const unsigned tag = KxSystem::KxGetTag(KxGetMDLQueryBondStereoCareTag());
  return tag;
}

// Unsigned as the MDL reader stores it (an int, as a hinted document gives it back, shares its
// type id), or a double, as a plain JSON number reads.
bool IsStereoCare(KxSystem::KxBaseData* entry) {
  // A bond without the entry does not care about stereo. Of the numbers only 1 counts, as unsigned
  // or as double; 0, 2 or an entry of another type gives false.
  if (!entry) return false;
  if (const unsigned* care = KxSystem::KxDataValue<unsigned>(entry, false)) return *care == 1;
  const double* value = KxSystem::KxDataValue<double>(entry, false);
  return value && *value == 1.0;
}

// For a planar molecule marked as an MDL query, derives the stereo of the double bonds that ask
// for it from the coordinates. It reads the dimension, the coordinates and the generic data, so it
// has to follow the complete read.
void ApplyMDLQueryStereo(KxMolBase& mol) {
  if (mol.GetDimension() != 2) return;
  static const unsigned queryTag = KxSystem::KxGetTag("MDLQuery");
  KxSystem::KxBaseData* entry = mol.FindEntry(queryTag);
  const bool* query = entry ? KxSystem::KxDataValue<bool>(entry, false) : nullptr;
  // The entry must hold a bool that is true; an entry of another type is treated like a missing
  // one.
  if (!query || !*query) return;
  const unsigned careTag = MDLQueryBondStereoCareTagId();
  // Indexed by bond index, so it is sized by the highest index rather than the number of bonds.
  // The trailing parentheses set every element to false; without them the array would hold
  // indeterminate values.
  std::unique_ptr<bool[]> mask(new bool[mol.GetMaxBondIdx() + 1]());
  bool any = false;
  for (KxIter<KxBondBase> b(mol.GetBonds()); b; ++b) {
    if (b->GetOrder() != 2) continue;
    if (!IsStereoCare(b->FindEntry(careTag))) continue;
    mask[b->GetIdx()] = true;
    any = true;
  }
  // With no bond selected the stereo step is not run, and the stereo read from the document stays
  // as it is.
  if (!any) return;
  Kx3DToBondStereo(mol, mask.get());
}

// The document parsed, with its "type" checked; false leaves the caller's molecule untouched.
bool ParseMolDocument(KxSystem::KxJSONDocument& document, const char* text) {
  // Parsing and the type check work on the document alone, which is why they come before any
  // function that clears the molecule.
  if (!KxSystem::KxParseJSONDocument(document, text)) return false;
  const auto type = KxSystem::KxJSONGetString(KxSystem::KxAsJSONValue(document), "type", true);
  if (type.error) return false;
  if (type.value != "mol") {
    KxWarning("JSON: Top level document must be \"type\":\"%s\"", "mol");
    return false;
  }
  return true;
}

}  // namespace

// The perception bits come last: setting coordinates clears them, and the document's bits were
// true of the molecule with its coordinates.
bool KxReadMCMolJSONObject(KxMCMolBase& mol, const KxJSONValue& value) {
  // Brings the molecule to a known start, emptied and with a single new conformer, which
  // FinishMCConformers then fills from the first element. The old content is gone from here on,
  // even if the read fails.
  mol.ResetConfs();
  mol.Clear();
  mol.DeleteConfs();
  mol.NewConf();
  MolReadState state;
  const KxJSONMembers doc(value, KxMolJSONMolTable);
  // The chain stops at the first step that fails. Conformers come after ReadMolecule because their
  // groups and coordinates refer to its atoms and bonds.
  return ReadMolecule(mol, doc, state) && FinishMCConformers(mol, doc, state) && ReadStyles(mol, doc, state) &&
         ReadPerceived(mol, doc);
}

// The counterpart for a molecule with one set of coordinates: only the clearing and the conformer
// step differ. On false the molecule has been cleared and may be partly filled.
bool KxReadGraphMolJSONObject(KxMolBase& mol, const KxJSONValue& value) {
  mol.Clear();
  MolReadState state;
  const KxJSONMembers doc(value, KxMolJSONMolTable);
  return ReadMolecule(mol, doc, state) && FinishGraphConformers(mol, doc, state) && ReadStyles(mol, doc, state) &&
         ReadPerceived(mol, doc);
}

// Text that does not parse or is not of type "mol" returns before the molecule is touched; a
// failure after that point leaves it cleared or partly filled.
bool KxReadMCMolJSONText(KxMCMolBase& mol, const char* text) {
  KxSystem::KxJSONDocument document;
  return ParseMolDocument(document, text) && KxReadMCMolJSONObject(mol, KxSystem::KxAsJSONValue(document));
}

bool KxReadGraphMolJSONText(KxMolBase& mol, const char* text) {
  KxSystem::KxJSONDocument document;
  if (!ParseMolDocument(document, text) || !KxReadGraphMolJSONObject(mol, KxSystem::KxAsJSONValue(document)))
    return false;
  // Runs only after a successful read, when the coordinates and the bond data it depends on are in
  // the molecule.
  ApplyMDLQueryStereo(mol);
  return true;
}

}  // namespace KxChem
