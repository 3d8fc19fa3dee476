// Internal: the atom sites of a macromolecular block grouped into models, chains, residues and
// atoms as gemmi's structure groups them, read from the atom-site values where they stand in
// the block text. Only the sources of this folder include it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gemmi/cifdoc.hpp>
#include <gemmi/elem.hpp>
#include <gemmi/model.hpp>
#include <gemmi/seqid.hpp>

#include "chem/cif/cif_items.h"

namespace KxChem {

// A value as gemmi's as_string gives it: without its quotes or text-field marks, empty for
// "?" and ".".
std::string_view KxCifText(std::string_view raw);

struct KxMMCIFSiteAtom {
  uint32_t row = 0;    // of the atom-site values
  int32_t aniso = -1;  // row of the anisotropic factors
  int serial = 0;
  float occupancy = 1;
  gemmi::Element element{gemmi::El::X};
  char altloc = 0;     // none
  signed char charge = 0;
};

struct KxMMCIFSiteResidue {
  std::string_view name, subchain, entity;  // as text
  gemmi::SeqId seqid;
  gemmi::SeqId::OptionalNum labelSeq;
  char hetFlag = '\0';
  uint32_t firstAtom = 0, atoms = 0;
};

struct KxMMCIFSiteChain {
  std::string_view name;
  uint32_t firstResidue = 0, residues = 0;
};

struct KxMMCIFSiteModel {
  std::string name;
  uint32_t firstChain = 0, chains = 0;
};

// Models in order of first appearance, each with its chains, each chain with its residues and
// each residue with its atoms, every list in gemmi's order: a model met again takes the later
// chains, a residue met again within its chain the later atoms, and each hydrogen of a
// deuterium mixture becomes gemmi's one or two atoms.
class KxMMCIFSites {
 public:
  // The "_atom_site." rows and "_atom_site_anisotrop." factors of the block, the values of a
  // loop of either taken from views when one of them is that loop's. Throws what gemmi's
  // make_structure_from_block throws for them; no rows, or a required column missing, give
  // no models.
  KxMMCIFSites(gemmi::cif::Block& block, const std::vector<KxCifLoopViews>& views);
  ~KxMMCIFSites();

  // The atom's values that are read where they are used.
  std::string_view Name(const KxMMCIFSiteAtom& atom) const;
  gemmi::Position Position(const KxMMCIFSiteAtom& atom) const;
  float BIso(const KxMMCIFSiteAtom& atom) const;
  // u11, u22, u33, u12, u13, u23; zeros without factors.
  gemmi::SMat33<float> Aniso(const KxMMCIFSiteAtom& atom) const;

  // Chains and residues without atoms, as gemmi's lookups by label and by model need them.
  void AddSkeletonModels(gemmi::Structure& st) const;

  std::vector<KxMMCIFSiteModel> models;
  std::vector<KxMMCIFSiteChain> chains;
  std::vector<KxMMCIFSiteResidue> residues;
  std::vector<KxMMCIFSiteAtom> atoms;

 private:
  class Cells;
  std::unique_ptr<const Cells> m_sites, m_aniso;
  int m_atomName = 0;  // the column of the atom names
};

}  // namespace KxChem
