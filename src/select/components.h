// Biopolymer components: residue name to component code, and the labelling of atoms with it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace KxChem {
class KxAtomBase;
class KxAtomOrder;
class KxMolBase;
}  // namespace KxChem

namespace KxSel {

enum ComponentCode : unsigned {
  ComponentProtein = 1,
  ComponentLigand = 2,
  ComponentSolvent = 4,
  ComponentCofactor = 8,
  ComponentNucleic = 16,
  ComponentWater = 32,
};

// White space around the name is ignored; a name in no table (the empty name too) is ligand.
unsigned GetResidueComponent(const std::string& name);

// Labels every atom with "KxSel_Component" and marks the molecule "KxSel_Tagged" with its
// change stamp, unless the mark holds the current stamp already: the labels always answer for
// the atoms and residue records as they are now, and an unchanged molecule is labelled once.
// Writes generic data without a lock: evaluations on several threads must not reach an
// unlabelled or changed molecule at once.
void TagComponents(KxChem::KxMolBase& mol);

// Whether the atom's code shares a bit with `bits`; an atom without a label has code 0.
bool HasComponent(const KxChem::KxAtomBase& atom, unsigned bits);
// The atom's code; 0 without a label.
unsigned GetComponent(const KxChem::KxAtomBase& atom);

// The molecule's atoms in its iteration order, for walks that fetch their data ahead
// (system/entry_prefetch.h).
std::vector<KxChem::KxAtomBase*> AtomList(const KxChem::KxMolBase& mol);

// Whether the molecule is labelled for its current state.
bool IsLabelled(const KxChem::KxMolBase& mol);
// Labels each atom with the code at its index and marks the molecule as TagComponents does;
// for callers that computed the codes already.
void StoreComponents(KxChem::KxMolBase& mol, const std::vector<uint8_t>& codes);
// StoreComponents for atoms known to carry no label yet (they carry only what reading gave
// them): each label is appended without looking for an old one. `order` holds the atoms'
// indices in the molecule's iteration order. The molecule is marked at once, and the labels'
// write is put off until the atoms' data is next used or the molecule changes
// (KxMolBase::DeferAtomDataWrite), so that selections reading the codes from their own arrays
// write nothing on the atoms; at once on a molecule that cannot put it off.
void DeferComponents(KxChem::KxMolBase& mol, std::vector<uint8_t> codes,
                     std::shared_ptr<const KxChem::KxAtomOrder> order);
// Marks the molecule labelled for its current state, for a copy whose atoms carry labels that
// were current on its source.
void MarkLabelled(KxChem::KxMolBase& mol);

}  // namespace KxSel
