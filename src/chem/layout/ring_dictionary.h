// The ring dictionary: stored 2D drawings of ring systems, one molecule per skeleton key, that
// the ring-system layout consults before the built-in templates. Nothing loads it yet, so it
// stays empty; a loader fills keys and database together.
//
// Threads: the dictionary is created once, on first use, under the language's guarantee for
// function-local statics; afterwards it is only read. It is never destroyed, so a molecule laid
// out from a static object's destructor still finds it.
#pragma once

#include <string>
#include <vector>

#include "chem/io/mol_database.h"
#include "chem/io/mol_stream.h"
#include "chem/layout/ring_dictionary_options.h"

namespace KxChem {

class KxMolBase;

class KxRingDictionary {
 public:
  KxRingDictionary() = default;
  ~KxRingDictionary();
  KxRingDictionary(const KxRingDictionary&) = delete;
  KxRingDictionary& operator=(const KxRingDictionary&) = delete;

  bool IsLoaded() const { return m_loaded; }
  // The position of text in the sorted keys, or -1.
  int FindKey(const std::string& text) const;
  const Kx2DRingDictionaryCreatorOptions& GetOptions() const { return m_options; }
  KxMolDatabase& GetDatabase() { return m_database; }

  // For a loader: keys sorted byte-wise, key i naming molecule i of the database, whose atoms
  // are in the canonical order of the key skeleton.
  void SetKeys(std::vector<std::string> keys, bool loaded);

 private:
  bool m_loaded = false;
  Kx2DRingDictionaryCreatorOptions m_options;
  std::string m_path, m_name;
  kxmolistream m_stream;
  KxMolDatabase m_database;
  std::vector<std::string> m_keys;
};

// The process-wide dictionary, created on first use.
KxRingDictionary& KxGetRingDictionary();

// Copies the stored coordinates of skeleton's key onto skeleton (a ring-system copy): the key
// with large-ring cis/trans bonds kept, then without. True when the key was found, also when its
// molecule could not be read or has another atom count (nothing is then copied).
bool KxRingDictionaryAssignCoords(KxRingDictionary& dictionary, KxMolBase& skeleton);

// Reduces mol to the dictionary's key skeleton: hydrogens folded in, bonds single and
// non-aromatic (with keepCisTrans, cis/trans-specified ring bonds keep theirs), atoms carbon or,
// above four bonds and double bonds, iron; atom stereo cleared, and bond stereo except on ring
// and cis/trans bonds with keepCisTrans; parity, wedge and SD data dropped.
void KxRingDictionarySkeleton(KxMolBase& mol, bool keepCisTrans);

// Gives every atom of mol, under tag, a pointer to itself, replacing an entry of the tag.
void KxTagAtomsWithSelf(KxMolBase& mol, unsigned tag);

}  // namespace KxChem
