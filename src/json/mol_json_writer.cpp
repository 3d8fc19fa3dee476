/*
 * Turns a molecule into a JSON document, with flag bits choosing the optional parts. The work is
 * done by an object that serves one document: it sorts the atoms by index, refuses the molecule if
 * a coordinate due to be written is not finite, and only then starts output. Atoms go out before
 * bonds and both before conformers, because each pass records where its items landed and later
 * passes refer to those positions. Members that equal the document's defaults are left out, and
 * some of these defaults are picked from what is commonest in the molecule. The public functions
 * differ in whether conformers are walked one by one or the molecule's own coordinates are
 * written, and in whether the result goes to a given writer or comes back as text.
 */
#include "json/mol_json_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/conf_base.h"
#include "chem/model/coord_dimension.h"
#include "chem/model/group_base.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mol_base.h"
#include "chem/model/mol_handles.h"
#include "chem/model/perception_flags.h"
#include "chem/notation/smiles/smiles_writer.h"
#include "chem/perception/aromaticity.h"
#include "chem/perception/chirality.h"
#include "chem/perception/stereo_from_3d.h"
#include "json/generic_data_json.h"
#include "json/json_rapidjson.h"
#include "json/json_text.h"
#include "json/mol_json_names.h"
#include "json/mol_json_residues.h"
#include "json/mol_json_writer_stereo.h"
#include "json/style_json.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"
#include "system/tag_data.h"

namespace KxChem {

using KxSystem::KxIter;
using KxSystem::KxJSONWriter;

namespace {

// Marks an index that has no place in the written arrays; it is the largest unsigned value, which
// no real position reaches.
constexpr unsigned kUnwritten = std::numeric_limits<unsigned>::max();

// Canonical ordering is left out for large molecules, where it costs more than the rest.
constexpr unsigned kCanonicalSmilesAtomLimit = 500;
constexpr unsigned kSmilesFlavor = 0x107D;       // isotopes, R labels, stereo, maps, canonical, CX
// Differs from the flavor above in bit 0x40 alone.
constexpr unsigned kLargeSmilesFlavor = 0x103D;  // the same without canonical order

std::string SmilesOf(const KxMolBase& mol) {
  // The perception calls below change the molecule they are given, so they run on a copy and the
  // caller's molecule stays untouched.
  KxGraphMol copy(mol);
  const unsigned n = copy->NumAtoms();
  KxAssignAromaticFlags(*copy, KxAromaticityCorvane, true, 0, false);
  KxPerceiveChirality(*copy, false);
  Kx3DToBondStereo(*copy);
  Kx3DToAtomStereo(*copy);
  std::string smiles;
  // The limit itself counts as large: 499 atoms still get canonical order, 500 do not.
  KxCreateSmiString(smiles, *copy, n < kCanonicalSmilesAtomLimit ? kSmilesFlavor : kLargeSmilesFlavor);
  return smiles;
}

void WarnClamped(const char* list, unsigned position, const char* member, int bound) {
  KxSystem::KxWarning("JSON: %s[%d].%s has an invalid value, using %d instead", list, static_cast<int>(position),
                      member, bound);
}

// Returns the value to write. With a bound of 119, 118 passes unchanged, while 130 gives 119 and a
// warning that names the list, position and member.
unsigned UpperBound(unsigned value, unsigned bound, const char* list, unsigned position, const char* member) {
  if (value <= bound) return value;
  WarnClamped(list, position, member, static_cast<int>(bound));
  return bound;
}

// A group is written by type name, so one without a usable name is skipped, as is an empty one.
// WriteGroups and HasWritableGroup share this test, so a conformer element opened for groups alone
// does receive one.
bool IsWritable(const KxGroupBase& group) {
  const char* type = KxGroupTypeName(group.GetGroupType());
  return !group.IsEmpty() && group.GetGroupType() != 0 && type && *type;
}

// A molecule document written member by member.
class DocumentWriter {
 public:
  // Holds references to the writer and the molecule, and Write appends to m_atoms, so an object is
  // good for one call of Write.
  DocumentWriter(KxJSONWriter& writer, const KxMolBase& mol, unsigned flags)
      : m_out(writer), m_mol(mol), m_flags(flags) {}

  // mcmol is the molecule itself when it is written as a multi-conformer one. False, with a
  // warning and nothing written, when a coordinate the document would hold is not finite.
  bool Write(const KxMCMolBase* mcmol);

 private:
  // True when the given bits are set together: Has(KxMolJSONConnectionTable | KxMolJSONCoords)
  // needs both, not either.
  bool Has(unsigned bits) const { return (m_flags & bits) == bits; }
  void Text(const char* key, std::string text);

  void WritePerceived();
  void WriteAtoms();
  void WriteAtom(const KxAtomBase& atom, unsigned k, const KxJSONAtomDefaults& defaults,
                 const KxJSONResidueTable* residues);
  void WriteBonds();
  void WriteBond(const KxBondBase& bond, unsigned k, const KxJSONBondDefaults& defaults);
  void WriteStereoName(const char* name);
  void WriteAtomStereo(const KxAtomBase& atom, const KxJSONAtomDefaults& defaults);
  void WriteGroups(const KxMolBase& owner);
  template <class T>
  void WriteMembers(const char* key, KxIter<T> members, const std::vector<unsigned>& positions);
  bool HasWritableGroup(const KxMolBase& owner) const;
  bool CoordsFinite(const KxMCMolBase* mcmol) const;
  void WriteCoords(unsigned dimension, const float* xyz);
  void WriteSDData(const KxBase& owner);
  void WriteMCConformers(const KxMCMolBase& mcmol);
  void WriteConformer();

  KxJSONWriter& m_out;
  const KxMolBase& m_mol;
  const unsigned m_flags;
  std::vector<const KxAtomBase*> m_atoms;  // by ascending index: the written order
  std::vector<unsigned> m_atomPos;         // by atom index
  std::vector<unsigned> m_bondPos;         // by bond index
};

// The text is taken by value because escaping changes it in place.
void DocumentWriter::Text(const char* key, std::string text) {
  if (Has(KxSystem::KxJSONEscapeAngleBrackets)) KxSystem::KxJSONEscapeText(text);
  m_out.Key(key);
  m_out.Text(text);
}

bool DocumentWriter::Write(const KxMCMolBase* mcmol) {
  for (KxIter<KxAtomBase> a(m_mol.GetAtoms()); a; ++a) m_atoms.push_back(*a);
  std::sort(m_atoms.begin(), m_atoms.end(),
            [](const KxAtomBase* x, const KxAtomBase* y) { return x->GetIdx() < y->GetIdx(); });
  // Comes after the atoms are gathered, since the check walks m_atoms, and before StartObject, so
  // a refusal leaves the writer untouched.
  if (!CoordsFinite(mcmol)) return false;
  m_out.StartObject();
  m_out.Key("type");
  m_out.String("mol");
  m_out.Key("version");
  m_out.String(KxSystem::KxJSONVersionText);
  if (const char* title = m_mol.GetTitle(); title && *title) Text("title", title);
  if (Has(KxMolJSONSmiles)) {
    const std::string smiles = SmilesOf(m_mol);
    if (!smiles.empty()) {
      m_out.Key("smiles");
      m_out.Text(smiles);
    }
  }
  if (Has(KxMolJSONRxn) && m_mol.IsRxn()) {
    m_out.Key("rxn");
    m_out.Bool(true);
  }

  // Sized by the index range rather than the number of atoms, as indices may have gaps. With atoms
  // of index 0, 2 and 5 the positions become 0, 1 and 2, and the slots between stay kUnwritten.
  m_atomPos.assign(m_mol.GetMaxAtomIdx(), kUnwritten);
  m_bondPos.assign(m_mol.GetMaxBondIdx(), kUnwritten);
  if (Has(KxMolJSONConnectionTable)) {
    // The order matters: WriteAtoms fills m_atomPos, which WriteBonds reads for bond ends, and the
    // groups inside the conformers need the positions of atoms and bonds.
    WritePerceived();
    WriteAtoms();
    WriteBonds();
  }

  if (mcmol)
    WriteMCConformers(*mcmol);
  else
    WriteConformer();

  if (Has(KxMolJSONSDData)) WriteSDData(m_mol);
  if (Has(KxSystem::KxJSONWriteGenericData))
    KxSystem::KxWriteGenericDataJSON(m_out, m_mol, KxMolJSONMolKeys, 15, m_flags);
  if (Has(KxMolJSONStyles) && KxHasStylesJSON(m_mol)) {
    m_out.Key("styles");
    KxWriteStylesJSON(m_mol, m_out, m_atoms);
  }
  m_out.EndObject();
  return true;
}

void DocumentWriter::WritePerceived() {
  bool any = false;
  // Looked up first so that no empty "perceived" object is opened.
  for (const KxJSONPerceptionName& p : KxJSONPerceptionNames) any = any || m_mol.IsPerceived(p.bit);
  if (!any) return;
  m_out.Key("perceived");
  m_out.StartObject();
  m_out.Key("flags");
  m_out.StartArray();
  for (const KxJSONPerceptionName& p : KxJSONPerceptionNames)
    if (m_mol.IsPerceived(p.bit)) m_out.String(p.name);
  m_out.EndArray();
  if (m_mol.IsPerceived(KxPerceivedAromaticity)) {
    const unsigned model = KxGetAromaticityModel(m_mol);
    // The model is named only when it is not KxAromaticityCorvane, so aromaticity listed without a
    // model stands for that one.
    if (model != KxAromaticityCorvane) {
      m_out.Key("aromodel");
      m_out.String(encodeAromodel(model));
    }
  }
  m_out.EndObject();
}

// A stereo value without a name would be written as a text no reader takes, losing the whole
// document; the encoder has warned, and the member is left out instead.
void DocumentWriter::WriteStereoName(const char* name) {
  // This compares pointers, not texts, so a caller must pass KxJSONNoName itself for the test to
  // hold.
  if (name == KxJSONNoName) return;
  m_out.Key("stereo");
  m_out.String(name);
}

void DocumentWriter::WriteAtoms() {
  if (m_atoms.empty()) return;
  const KxJSONAtomDefaults defaults = KxGetJSONAtomDefaults(m_mol);
  const KxJSONAtomDefaults builtIn;
  // KxGetJSONAtomDefaults changes these two and leaves the others as built in, so comparing them
  // is enough to decide whether the object is needed.
  if (defaults.chiral != builtIn.chiral || defaults.imphcount != builtIn.imphcount) {
    m_out.Key("atomdefaults");
    m_out.StartObject();
    if (defaults.chiral) {
      m_out.Key("chiral");
      m_out.Bool(true);
    }
    if (defaults.imphcount != 0) {
      m_out.Key("imphcount");
      m_out.Uint(defaults.imphcount);
    }
    m_out.EndObject();
  }
  // Built only on request and kept until the atoms are done, because each atom looks up its entry
  // number in the table whose array was just written.
  std::optional<KxJSONResidueTable> residues;
  if (Has(KxMolJSONResidues)) {
    residues.emplace(m_mol);
    KxWriteJSONResidues(m_out, *residues, m_flags);
  }
  m_out.Key("atoms");
  m_out.StartArray();
  for (unsigned k = 0; k < m_atoms.size(); ++k) {
    const unsigned idx = m_atoms[k]->GetIdx();
    // The position is stored as the atom goes out; bonds and groups use it instead of the index.
    if (idx < m_atomPos.size()) m_atomPos[idx] = k;
    WriteAtom(*m_atoms[k], k, defaults, residues ? &*residues : nullptr);
  }
  m_out.EndArray();
}

void DocumentWriter::WriteAtomStereo(const KxAtomBase& atom, const KxJSONAtomDefaults& defaults) {
  // Written whenever it differs from the default, so false appears as well: where most atoms are
  // chiral, an atom that is not says "chiral":false.
  if (const bool chiral = atom.IsChiral(); chiral != defaults.chiral) {
    m_out.Key("chiral");
    m_out.Bool(chiral);
  }
  if (const unsigned stereo = KxJSONAtomStereoValue(atom); stereo != defaults.stereo) {
    const std::string name = KxGetAtomStereoName(stereo);
    // The name arrives as a std::string, whose own pointer would never match. A text equal to
    // KxJSONNoName is therefore turned back into that constant for the pointer test in
    // WriteStereoName.
    WriteStereoName(name == KxJSONNoName ? KxJSONNoName : name.c_str());
  }
}

void DocumentWriter::WriteAtom(const KxAtomBase& atom, unsigned k, const KxJSONAtomDefaults& defaults,
                               const KxJSONResidueTable* residues) {
  m_out.StartObject();
  const unsigned atno = atom.GetAtomicNum();
  // The clamped number is kept because the choices about stereo and R groups below go by what the
  // document says.
  const unsigned writtenAtno = UpperBound(atno, 119, "atoms", k, "atno");
  if (atno != defaults.atno) {
    m_out.Key("atno");
    m_out.Uint(writtenAtno);
  }
  if (const unsigned h = atom.GetImplicitHCount(); h != defaults.imphcount) {
    m_out.Key("imphcount");
    // Ten or more hydrogens are written as 9, with a warning.
    m_out.Uint(UpperBound(h, 9, "atoms", k, "imphcount"));
  }
  if (const unsigned isotope = atom.GetIsotope(); isotope != defaults.isotope) {
    m_out.Key("isotope");
    m_out.Uint(UpperBound(isotope, 512, "atoms", k, "isotope"));
  }
  if (const int charge = atom.GetFormalCharge(); charge != defaults.formalcharge) {
    // Clamped on both sides: -40 becomes -32 and 40 becomes 32, while a charge within the range
    // goes out as it is.
    const int bound = charge < -32 ? -32 : charge > 32 ? 32 : charge;
    if (bound != charge) WarnClamped("atoms", k, "formalcharge", bound);
    m_out.Key("formalcharge");
    m_out.Int(bound);
  }
  if (Has(KxMolJSONPartialCharges)) {
    const double charge = atom.GetPartialCharge();
    // A NaN charge is left out without a warning. The clamping below concerns infinities; a finite
    // charge is written unchanged, even beyond 32.
    if (!std::isnan(charge) && charge != defaults.partialcharge) {
      // An infinity has no JSON form; the reader would take it to its bound all the same.
      const double bound = std::isinf(charge) ? (charge < 0 ? -32.0 : 32.0) : charge;
      if (bound != charge) WarnClamped("atoms", k, "partialcharge", int(bound));
      m_out.Key("partialcharge");
      m_out.Double(bound);
    }
  }
  // The reader takes no stereo of a hydrogen: written, it would not come back.
  if (writtenAtno != 1) WriteAtomStereo(atom, defaults);
  if (Has(KxMolJSONAtomNames)) {
    if (const char* name = atom.GetName(); name && *name) Text("name", name);
  }
  if (const unsigned map = atom.GetMapIdx(); map != 0) {
    // The same map index takes one of two forms: 3 on an atom of atomic number 0 gives
    // "rgroup":[3] when R groups are asked for, and "mapidx":3 otherwise. It is never written
    // twice.
    if (Has(KxMolJSONRGroups) && writtenAtno == 0) {
      m_out.Key("rgroup");
      m_out.StartArray();
      m_out.Uint(map);
      m_out.EndArray();
    } else {
      m_out.Key("mapidx");
      m_out.Uint(map);
    }
  }
  if (Has(KxMolJSONRxn)) {
    // A role for which the encoder gives no name is left out.
    if (const char* role = encodeRxnRole(atom.GetRxnRole())) {
      m_out.Key("rxnrole");
      m_out.String(role);
    }
  }
  // The position k goes along for the warnings about values that cannot be written.
  if (residues) KxWriteJSONAtomResidue(m_out, atom, k, *residues);
  if (Has(KxSystem::KxJSONWriteGenericData))
    KxSystem::KxWriteGenericDataJSON(m_out, atom, KxMolJSONAtomKeys, 26, m_flags);
  m_out.EndObject();
}

void DocumentWriter::WriteBonds() {
  if (m_mol.NumBonds() == 0) return;
  const KxJSONBondDefaults defaults = KxGetJSONBondDefaults(m_mol);
  const KxJSONBondDefaults builtIn;
  // Order, ring, aromatic and chiral are the defaults KxGetJSONBondDefaults sets; without a change
  // in them the object is not opened.
  if (defaults.order != builtIn.order || defaults.ring || defaults.aromatic || defaults.chiral) {
    m_out.Key("bonddefaults");
    m_out.StartObject();
    if (defaults.order != builtIn.order) {
      m_out.Key("order");
      m_out.Uint(defaults.order);
    }
    for (const auto& [key, on] : {std::pair{"ring", defaults.ring}, std::pair{"aromatic", defaults.aromatic},
                                  std::pair{"chiral", defaults.chiral}}) {
      if (!on) continue;
      m_out.Key(key);
      m_out.Bool(true);
    }
    m_out.EndObject();
  }
  m_out.Key("bonds");
  m_out.StartArray();
  unsigned k = 0;
  // Bonds keep the molecule's own order and are not sorted as atoms are; m_bondPos records where
  // each one landed.
  for (KxIter<KxBondBase> b(m_mol.GetBonds()); b; ++b, ++k) {
    const unsigned idx = (*b)->GetIdx();
    if (idx < m_bondPos.size()) m_bondPos[idx] = k;
    WriteBond(**b, k, defaults);
  }
  m_out.EndArray();
}

void DocumentWriter::WriteBond(const KxBondBase& bond, unsigned k, const KxJSONBondDefaults& defaults) {
  m_out.StartObject();
  m_out.Key("atoms");
  m_out.StartArray();
  // Bond ends are written as positions in "atoms", not as atom indices. With atoms of index 0, 2
  // and 5, a bond between 2 and 5 gives [1,2].
  for (const KxAtomBase* end : {bond.GetBgn(), bond.GetEnd()}) {
    const unsigned idx = end->GetIdx();
    m_out.Uint(idx < m_atomPos.size() ? m_atomPos[idx] : kUnwritten);
  }
  m_out.EndArray();
  if (const unsigned order = bond.GetOrder(); order != defaults.order) {
    m_out.Key("order");
    m_out.Uint(UpperBound(order, 4, "bonds", k, "order"));
  }
  for (const auto& [key, on, def] : {std::tuple{"ring", bond.IsInRing(), defaults.ring},
                                     std::tuple{"aromatic", bond.IsAromatic(), defaults.aromatic},
                                     std::tuple{"chiral", bond.IsChiral(), defaults.chiral}}) {
    // Only a difference from the default is written, so a single bond outside a ring in a mostly
    // cyclic molecule carries "ring":false.
    if (on == def) continue;
    m_out.Key(key);
    m_out.Bool(on);
  }
  if (const unsigned stereo = KxJSONBondStereoValue(bond); stereo != defaults.stereo)
    WriteStereoName(GetBondStereoName(stereo));
  if (Has(KxSystem::KxJSONWriteGenericData))
    KxSystem::KxWriteGenericDataJSON(m_out, bond, KxMolJSONBondKeys, 7, m_flags);
  m_out.EndObject();
}

// Members the document does not hold (none should be) are left out rather than misnamed.
template <class T>
void DocumentWriter::WriteMembers(const char* key, KxIter<T> members, const std::vector<unsigned>& positions) {
  // The key is held back until a first member is known to be writable, so a group without bonds
  // gets no "bonds" member instead of an empty array.
  bool open = false;
  for (; members; ++members) {
    const unsigned idx = (*members)->GetIdx();
    if (idx >= positions.size() || positions[idx] == kUnwritten) continue;
    if (!open) {
      m_out.Key(key);
      m_out.StartArray();
      open = true;
    }
    m_out.Uint(positions[idx]);
  }
  if (open) m_out.EndArray();
}

void DocumentWriter::WriteGroups(const KxMolBase& owner) {
  // Works for the molecule and for a single conformer alike. It must run after the atom and bond
  // passes, as members are named by their written positions.
  if (m_atoms.empty() || owner.NumGroups() == 0) return;
  bool open = false;
  for (KxIter<KxGroupBase> g(owner.GetGroups()); g; ++g) {
    const KxGroupBase& group = **g;
    if (!IsWritable(group)) continue;
    // The array is opened at the first writable group, so groups that are all skipped leave no
    // empty "groups" behind.
    if (!open) {
      m_out.Key("groups");
      m_out.StartArray();
      open = true;
    }
    m_out.StartObject();
    m_out.Key("gtype");
    m_out.String(KxGroupTypeName(group.GetGroupType()));
    WriteMembers("atoms", KxIter<KxAtomBase>(group.GetAtoms()), m_atomPos);
    WriteMembers("bonds", KxIter<KxBondBase>(group.GetBonds()), m_bondPos);
    m_out.EndObject();
  }
  if (open) m_out.EndArray();
}

// The conformer's coordinates as floats, three per atom index: in place when it keeps floats,
// else copied into copied; null when they cannot be had.
const float* ConfCoords(const KxConfBase& conf, unsigned maxAtomIdx, std::vector<float>& copied) {
  const void* xyz = nullptr;
  // In this case the result points into the conformer's own storage and copied is not touched.
  if (conf.GetCoordsPtr(xyz) == 1 && xyz) return static_cast<const float*>(xyz);
  // The buffer is reused from call to call, so the pointer returned for one conformer holds only
  // until the next copy into it.
  copied.assign(size_t(maxAtomIdx) * 3, 0.0f);
  return conf.GetCoords(copied.data()) ? copied.data() : nullptr;
}

// The document's coordinates written as numbers, per conformer in order: dimension 2 or 3 and
// three floats per atom index (the single-conformer molecule's into copied).
template <class Visit>
void ForEachWrittenCoords(const KxMolBase& mol, const KxMCMolBase* mcmol, std::vector<float>& copied, Visit visit) {
  if (!mcmol) {
    const unsigned dimension = KxGetDimensionFromCoords(mol);
    // A molecule with less than two dimensions has no coordinates in the document, so there is
    // nothing to visit.
    if (dimension < 2) return;
    copied.assign(size_t(mol.GetMaxAtomIdx()) * 3, 0.0f);
    if (mol.GetCoords(copied.data())) visit(0u, dimension, copied.data());
    return;
  }
  // Conformers that are skipped still count, so the position agrees with the conformer's place in
  // the "conformers" array, where it gets an element even without coordinates.
  unsigned position = 0;
  for (KxIter<KxConfBase> c(mcmol->GetConfs()); c; ++c, ++position) {
    const unsigned dimension = KxGetDimensionFromCoords(**c);
    if (dimension != 2 && dimension != 3) continue;
    if (const float* xyz = ConfCoords(**c, mcmol->GetMaxAtomIdx(), copied)) visit(position, dimension, xyz);
  }
}

// A coordinate that is not finite has no JSON form, and null would not read back as a
// coordinate: the molecule is refused whole rather than written without it.
bool DocumentWriter::CoordsFinite(const KxMCMolBase* mcmol) const {
  // Coordinates are written only with both bits set; without them a value that is not finite does
  // no harm to the document.
  if (!Has(KxMolJSONConnectionTable | KxMolJSONCoords)) return true;
  std::vector<float> copied;
  bool finite = true;
  ForEachWrittenCoords(m_mol, mcmol, copied, [&](unsigned position, unsigned dimension, const float* xyz) {
    for (const KxAtomBase* atom : m_atoms) {
      const float* p = xyz + size_t(atom->GetIdx()) * 3;
      // Only the components that will be written are tested, so a third one that is not finite
      // does not refuse a 2D molecule. The visit cannot be broken off from here; once finite is
      // false the loop does nothing for later conformers, so a single warning comes out.
      for (unsigned d = 0; d < dimension && finite; ++d) {
        if (std::isfinite(p[d])) continue;
        const char* title = m_mol.GetTitle();
        KxSystem::KxWarning("JSON: Unable to write the molecule \"%s\": the atom of index %u has a coordinate that "
                            "is not finite (%s) in conformers[%u]",
                            title ? title : "", atom->GetIdx(), KxSystem::KxJSONNonFiniteText(p[d]), position);
        finite = false;
      }
      if (!finite) return;
    }
  });
  return finite;
}

// xyz holds three floats per atom index.
void DocumentWriter::WriteCoords(unsigned dimension, const float* xyz) {
  m_out.Key("dimension");
  m_out.Uint(dimension);
  m_out.Key("coords");
  m_out.StartArray();
  // The same order as in "atoms", so the n-th coordinate entry belongs to the n-th atom; the index
  // merely finds the three floats.
  for (const KxAtomBase* atom : m_atoms) {
    const float* p = xyz + size_t(atom->GetIdx()) * 3;
    m_out.StartArray();
    // Rounded to five decimals: 1.2345678 goes out as 1.23457. In two dimensions the third float
    // is not written.
    for (unsigned d = 0; d < dimension; ++d) m_out.Double(KxSystem::KxRoundToScale(p[d], 100000));
    m_out.EndArray();
  }
  m_out.EndArray();
}

void DocumentWriter::WriteSDData(const KxBase& owner) {
  if (!KxHasSDData(owner)) return;
  m_out.Key("sddata");
  m_out.StartArray();
  const bool escape = Has(KxSystem::KxJSONEscapeAngleBrackets);
  for (KxIter<KxSDDataPair> p(KxGetSDDataPairs(owner)); p; ++p) {
    // Copies, since escaping works in place and the pairs belong to the owner.
    std::string name = p->name, value = p->value;
    if (escape) {
      KxSystem::KxJSONEscapeText(name);
      KxSystem::KxJSONEscapeText(value);
    }
    // A two-element array per pair keeps their order and leaves room for a repeated name.
    m_out.StartArray();
    m_out.Text(name);
    m_out.Text(value);
    m_out.EndArray();
  }
  m_out.EndArray();
}

void DocumentWriter::WriteMCConformers(const KxMCMolBase& mcmol) {
  if (mcmol.NumConfs() == 0) return;
  // May be null, in which case no conformer is marked as active.
  const KxConfBase* active = mcmol.GetActive();
  const bool coords = Has(KxMolJSONConnectionTable | KxMolJSONCoords);
  // Shared by the conformers to save an allocation for each; WriteCoords is done with the values
  // before the next one overwrites them.
  std::vector<float> copied;
  m_out.Key("conformers");
  m_out.StartArray();
  for (KxIter<KxConfBase> c(mcmol.GetConfs()); c; ++c) {
    const KxConfBase& conf = **c;
    m_out.StartObject();
    if (active && conf.GetIdx() == active->GetIdx()) {
      m_out.Key("active");
      m_out.Bool(true);
    }
    if (conf.HasTitle()) {
      if (const char* title = conf.GetTitle(); title && *title) Text("title", title);
    }
    if (coords) {
      // A conformer without 2D or 3D coordinates still gets its object with title, groups and
      // data, only without "dimension" and "coords".
      const unsigned dimension = KxGetDimensionFromCoords(conf);
      if (dimension == 2 || dimension == 3)
        if (const float* xyz = ConfCoords(conf, mcmol.GetMaxAtomIdx(), copied)) WriteCoords(dimension, xyz);
    }
    if (Has(KxMolJSONConnectionTable)) WriteGroups(conf);
    if (Has(KxSystem::KxJSONWriteGenericData))
      KxSystem::KxWriteGenericDataJSON(m_out, conf, KxMolJSONConfKeys, 7, m_flags);
    if (Has(KxMolJSONSDData)) WriteSDData(conf);
    m_out.EndObject();
  }
  m_out.EndArray();
}

bool DocumentWriter::HasWritableGroup(const KxMolBase& owner) const {
  // Repeats the conditions of WriteGroups without writing, because the decision to open a
  // conformer element has to be made before anything is put out.
  if (m_atoms.empty() || owner.NumGroups() == 0) return false;
  for (KxIter<KxGroupBase> g(owner.GetGroups()); g; ++g)
    if (IsWritable(**g)) return true;
  return false;
}

// Groups live in the conformer element: a molecule without coordinates that has groups still
// gets one, or its groups (enhanced stereo among them) would be lost.
void DocumentWriter::WriteConformer() {
  const unsigned dimension = KxGetDimensionFromCoords(m_mol);
  // A molecule with coordinates passes whatever the flags are; without the coordinate bits its
  // element holds "active" and perhaps groups. One without coordinates needs a writable group and
  // the connection table bit.
  if (dimension < 2 && !(Has(KxMolJSONConnectionTable) && HasWritableGroup(m_mol))) return;
  m_out.Key("conformers");
  m_out.StartArray();
  m_out.StartObject();
  m_out.Key("active");
  m_out.Bool(true);
  if (dimension >= 2 && Has(KxMolJSONConnectionTable | KxMolJSONCoords)) {
    std::vector<float> xyz(size_t(m_mol.GetMaxAtomIdx()) * 3, 0.0f);
    if (m_mol.GetCoords(xyz.data())) {
      WriteCoords(dimension, xyz.data());
    } else {
      const char* title = m_mol.GetTitle();
      // A failed fetch costs the coordinates alone: the element stays and its groups are still
      // written. CoordsFinite does not report this case, as it visits only coordinates it could
      // get.
      KxSystem::KxWarning(std::string("JSON: genConf: could not get coordinates for ") + (title ? title : ""));
    }
  }
  if (Has(KxMolJSONConnectionTable)) WriteGroups(m_mol);
  m_out.EndObject();
  m_out.EndArray();
}

// Runs a writing function on a fresh buffer. A refused molecule gives an empty text, which no
// written document can be, since it holds at least its type and version.
template <class Write>
std::string DocumentText(Write write) {
  rapidjson::StringBuffer buffer;
  KxJSONWriter writer(buffer);
  if (!write(writer)) return std::string();
  return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace

// Picks the values that let the most atoms leave the member out. Writing the atoms uses the same
// result as the "atomdefaults" object, so the two cannot disagree.
KxJSONAtomDefaults KxGetJSONAtomDefaults(const KxMolBase& mol) {
  KxJSONAtomDefaults defaults;
  unsigned chiral = 0, atoms = 0;
  std::array<unsigned, 10> perCount{};
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
    ++atoms;
    if ((*a)->IsChiral()) ++chiral;
    const unsigned h = (*a)->GetImplicitHCount();
    // Counts of ten and more have no slot and take no part in the choice.
    if (h < perCount.size()) ++perCount[h];
  }
  // Half is enough: with 4 atoms, 2 of them chiral, the default is true. An empty molecule gives
  // true as well, which WriteAtoms never meets because it returns before asking.
  defaults.chiral = chiral >= atoms - chiral;
  // max_element takes the first of equal counts: a tie goes to the smaller count.
  const auto most = std::max_element(perCount.begin(), perCount.end());
  // If no atom had a count below ten, the tally is all zeros and the default is 0.
  defaults.imphcount = *most == 0 ? 0 : static_cast<unsigned>(most - perCount.begin());
  return defaults;
}

KxJSONBondDefaults KxGetJSONBondDefaults(const KxMolBase& mol) {
  KxJSONBondDefaults defaults;
  unsigned bonds = 0, ring = 0, aromatic = 0, chiral = 0;
  // Slots for the orders 0 to 4, the range WriteBond keeps to when it writes an order.
  std::array<unsigned, 5> perOrder{};
  for (KxIter<KxBondBase> b(mol.GetBonds()); b; ++b) {
    ++bonds;
    ring += (*b)->IsInRing();
    aromatic += (*b)->IsAromatic();
    chiral += (*b)->IsChiral();
    const unsigned order = (*b)->GetOrder();
    if (order < perOrder.size()) ++perOrder[order];
  }
  const auto most = std::max_element(perOrder.begin(), perOrder.end());
  // A tie goes to the smaller order: three bonds of order 1 and three of order 2 give 1.
  defaults.order = *most == 0 ? 0 : static_cast<unsigned>(most - perOrder.begin());
  // As with atoms, half is enough: of six bonds three in a ring make true the default, and the
  // other three then write "ring":false.
  defaults.ring = ring >= bonds - ring;
  defaults.aromatic = aromatic >= bonds - aromatic;
  defaults.chiral = chiral >= bonds - chiral;
  return defaults;
}

bool KxWriteMCMolJSONObject(KxJSONWriter& writer, const KxMCMolBase& mol, unsigned flags) {
  // The molecule is passed twice: as the base for atoms and bonds, and as the source of the
  // conformers to walk.
  return DocumentWriter(writer, mol, flags).Write(&mol);
}

bool KxWriteGraphMolJSONObject(KxJSONWriter& writer, const KxMolBase& mol, unsigned flags) {
  // Null selects the single-conformer form, so a molecule given here is written with its own
  // current coordinates as one active conformer.
  return DocumentWriter(writer, mol, flags).Write(nullptr);
}

std::string KxWriteMCMolJSONText(const KxMCMolBase& mol, unsigned flags) {
  return DocumentText([&](KxJSONWriter& writer) { return KxWriteMCMolJSONObject(writer, mol, flags); });
}

std::string KxWriteGraphMolJSONText(const KxMolBase& mol, unsigned flags) {
  return DocumentText([&](KxJSONWriter& writer) { return KxWriteGraphMolJSONObject(writer, mol, flags); });
}

}  // namespace KxChem
