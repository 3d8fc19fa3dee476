// The compact database graph molecule (molecule type 2): a default molecule that can put
// itself away as the bytes of its own "KxMolBase" record and come back from them.
#pragma once

#include <string>

#include "chem/model/default_mol.h"
#include "kxb/db_graph_part.h"

namespace KxChem {

// The storage part of KxDBMol: the graph part (expanded or compact), the image (one KXB
// "KxMolBase" record of the molecule, empty until one is made) and whether the expanded graph
// was edited since (modified).
//
// Only additions and deletions of atoms and bonds, Copy and Clear set modified; every other
// edit (coordinates, names, perception, the title) reaches the image only when something else
// sets it, or no image exists yet. The molecule's generic data stays on it while compact: after
// UnCompress it holds those entries, as they are then, and the groups the image restores.
//
// The records are written and read through process-wide handlers filled with the standard
// record set (KxBinaryIOHandler::SetupDefaults(true, false)), made once and never destroyed.
class KxMolBaseDBImpl : public KxDBGraphPart<KxDefaultMolImpl> {
 public:
  explicit KxMolBaseDBImpl(KxMolBase* owner) : KxDBGraphPart(owner) {}

  // Sets modified and empties the image; the storage is then expanded and empty.
  void ClearStorage();
  // Sets modified, then the copy engine into the expanded graph (refused when compact).
  bool Copy(const KxMolBase& src, bool copyCoords, bool copyGroups, KxAtomBase** atomMap = nullptr,
            KxBondBase** bondMap = nullptr);
  // The modified flag, the image and, from an expanded source, the graph with coordinates and
  // groups: a compact source gives a compact copy.
  bool CopyPart(const KxMolBaseDBImpl& src);

  KxAtomBase* NewAtom(unsigned atomicNum);
  KxAtomBase* NewAtom(const KxAtomBase& src);
  KxBondBase* NewBond(KxAtomBase* bgn, KxAtomBase* end, unsigned order);
  bool DeleteAtom(KxAtomBase* atom);
  bool DeleteBond(KxBondBase* bond);

  // Makes the molecule compact: encodes it when the image is empty or modified is set, deletes
  // its groups and frees the graph. False, and still expanded with image and modified as they
  // were, when the writer fails. True when already compact.
  bool Compress();
  // Makes the molecule expanded: an empty graph, filled from the image when there is one (the
  // first record; bytes after it are not read). Clears modified and keeps the image. False when
  // the record cannot be read: the molecule is left expanded with what was read, the image and
  // modified unchanged. True when already expanded.
  bool UnCompress();

  bool IsModified() const { return m_modified; }
  const std::string& GetImage() const { return m_image; }

 private:
  bool m_modified = false;
  std::string m_image;
};

template <>
struct KxMolTmpltId<KxMolBaseDBImpl> {
  static constexpr const char* text = "class KxChem::KxMolTmplt<class KxChem::KxMolBaseDBImpl>";
};

using KxDBMol = KxMolTmplt<KxMolBaseDBImpl>;

extern template class KxMolForwarder<KxMolBase, KxMolBaseDBImpl>;
extern template class KxMolTmplt<KxMolBaseDBImpl>;

}  // namespace KxChem
