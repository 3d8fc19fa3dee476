// Internal: the atom-site loops of a macromolecular block written into the block's text straight
// from gemmi's structure, byte for byte as gemmi's mmCIF and CIF writers give them. Only the
// sources of this folder include it.
#pragma once

#include <string>

#include <gemmi/cifdoc.hpp>
#include <gemmi/model.hpp>

namespace KxChem {

// The "_atom_site." loop (gemmi's columns with group_PDB first and the author residue and atom
// names after auth_seq_id) and the "_atom_site_anisotrop." loop of the structure's atoms. A
// value per cell of a document, each a string, costs a large entry more memory than its text;
// so in the block each loop stands as its tags alone, and its rows go into the text as it is
// written. The structure and the block must outlive the object, and the loops' items must
// only be moved, never copied or rebuilt, while it is in use (it knows them by their tags'
// storage, which a move keeps).
class KxSiteLoops {
 public:
  // Puts the loops into the block where gemmi's update_mmcif_block puts them: each in the
  // place of the block's loop or pairs of its category, else after the block's items; the
  // anisotropic factors only when an atom has them (gemmi's test: a nonzero trace), the
  // block's category removed otherwise.
  KxSiteLoops(const gemmi::Structure& st, gemmi::cif::Block& block);
  KxSiteLoops(const KxSiteLoops&) = delete;
  KxSiteLoops& operator=(const KxSiteLoops&) = delete;

  // Whether the item is one of the two loops placed.
  bool Holds(const gemmi::cif::Item& item) const;
  // Appends the text gemmi's writer gives the loop in the Pdbx style ("loop_", the tags and the
  // rows; a loop of one row as tag-value pairs). item must be one that Holds.
  void Write(const gemmi::cif::Item& item, std::string& text) const;

 private:
  const gemmi::Structure& m_st;
  const std::string* m_siteTags = nullptr;
  const std::string* m_anisoTags = nullptr;  // null when no atom has factors
  size_t m_sites = 0, m_anisos = 0;
};

}  // namespace KxChem
