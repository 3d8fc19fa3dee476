/*
 * Matches a ring skeleton against a table of drawings by its canonical SMILES text and copies the
 * matching drawing's coordinates onto the atoms. A lookup changes the skeleton in place, writes
 * its key and searches the sorted table, moving to a coarser form only after a miss. The index it
 * returns goes, with the same table, to the applying step, which first puts the atoms in canonical
 * order because the stored coordinates follow that order. That step needs the skeleton as the
 * lookup left it, since an unsimplified one could be ordered differently from the key.
 */
#include "chem/layout/ring_template.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "chem/layout/ring_skeleton.h"
#include "chem/layout/ring_skeleton_self_matches.h"
#include "chem/model/mol_base.h"
#include "chem/notation/smiles/smiles_writer.h"
#include "chem/perception/canonical_order.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

constexpr unsigned kStereoKeyFlavor = 0x50;
constexpr unsigned kKeyFlavor = 0x40;
constexpr unsigned kQuietLevel = 5;

// Raises the calling thread's error level for its lifetime.
class QuietErrors {
 public:
  // The old level is read in the initializer, before the body replaces it, so the destructor can
  // put it back.
  QuietErrors() : m_level(KxSystem::KxGetErrorLevel()) { KxSystem::KxSetErrorLevel(kQuietLevel); }
  ~QuietErrors() { KxSystem::KxSetErrorLevel(m_level); }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  unsigned m_level;
};

int Lookup(const KxMolBase& skeleton, unsigned flavor, std::string& key, const KxRingTemplateTable& table) {
  KxCreateSmiString(key, skeleton, flavor);
  return KxRingTemplateIndexSearch(key.c_str(), table);
}

bool HasNitrogen(const KxMolBase& skeleton) {
  for (KxIter<KxAtomBase> a(skeleton.GetAtoms()); a; ++a)
    if (a->GetAtomicNum() == 7) return true;
  return false;
}

// Null for a map index past the end of the list, so an empty partAtoms gives no atom a part atom.
KxAtomBase* PartAtom(const KxAtomBase& atom, const std::vector<KxAtomBase*>& partAtoms) {
  const unsigned idx = atom.GetMapIdx();
  return idx < partAtoms.size() ? partAtoms[idx] : nullptr;
}

bool SetPosition(KxMolBase& skeleton, const KxAtomBase* atom, const KxRingTemplateTable& table, size_t pair) {
  // This is the index of the y value, so the check covers x as well; a pair past the array leaves
  // the atom where it was.
  if (2 * pair + 1 >= table.coordCount) return false;
  const float xyz[3] = {table.coords[2 * pair], table.coords[2 * pair + 1], 0.0f};
  return skeleton.SetAtomCoords(atom, xyz);
}

}  // namespace

unsigned KxRingSkeletonExtraBonds(const KxAtomBase& atom, const std::vector<KxAtomBase*>& partAtoms) {
  const KxAtomBase* part = PartAtom(atom, partAtoms);
  // A part degree of 2 against a skeleton degree of 3 must give 0, not wrap around in the unsigned
  // result.
  return part && part->GetDegree() > atom.GetDegree() ? part->GetDegree() - atom.GetDegree() : 0;
}

int KxRingTemplateIndexSearch(const char* text, const KxRingTemplateTable& table) {
  if (!text || table.count == 0) return -1;
  // The bounds are signed so that hi can reach -1 when text sorts before the first key, which ends
  // the loop. With the five built-in keys, C1CC1 is compared at 2 (lower), 0 (higher) and 1
  // (equal).
  long lo = 0, hi = static_cast<long>(table.count) - 1;
  while (hi >= lo) {
    const long mid = (lo + hi) / 2;
    const int c = std::strcmp(text, table.index[mid].key);
    if (c == 0) return static_cast<int>(mid);
    if (c < 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return -1;
}

namespace {

// The stereo stage on a skeleton whose bonds and classes are simplified.
int StereoLookup(KxMolBase& skeleton, bool hetero, std::string& key, const KxRingTemplateTable& table) {
  // True from the nitrogen step means another non-carbon class is still there, and only then is
  // the all-carbon step needed.
  if (hetero && KxRingSkeletonNitrogenToCarbon(skeleton)) KxRingSkeletonAllCarbon(skeleton);
  QuietErrors quiet;
  return Lookup(skeleton, kStereoKeyFlavor, key, table);
}

}  // namespace

// The skeleton is simplified even when there is no stereo bond to look up; key is then left
// untouched.
int KxFindStereoRingTemplate(KxMolBase& skeleton, std::string& key, const KxRingTemplateTable& table) {
  const bool stereo = KxRingSkeletonBonds(skeleton, true);
  const bool hetero = KxRingSkeletonAtomClasses(skeleton, true);
  return stereo ? StereoLookup(skeleton, hetero, key, table) : -1;
}

int KxFindRingTemplate(KxMolBase& skeleton, std::string& key, const KxRingTemplateTable& table) {
  const bool stereo = KxRingSkeletonBonds(skeleton, true);
  const bool hetero = KxRingSkeletonAtomClasses(skeleton, true);
  if (stereo) {
    const int found = StereoLookup(skeleton, hetero, key, table);
    if (found >= 0) return found;
    // StereoLookup has already reduced the atoms to carbon, so one plain key is enough here and
    // the element stages below are skipped.
    KxRingSkeletonSingleBonds(skeleton);
    return Lookup(skeleton, kKeyFlavor, key, table);
  }
  int found = Lookup(skeleton, kKeyFlavor, key, table);
  if (found >= 0 || !hetero) return found;
  // Without nitrogen the next stage leaves the skeleton, and so its key, as it is: oxygen or
  // iron remains and only the all-carbon stage can still hit.
  const bool nitrogen = HasNitrogen(skeleton);
  // HasNitrogen has to be asked before this call, which turns the nitrogens it looks for into
  // carbon.
  const bool other = KxRingSkeletonNitrogenToCarbon(skeleton);
  if (nitrogen) {
    found = Lookup(skeleton, kKeyFlavor, key, table);
    if (found >= 0 || !other) return found;
  }
  KxRingSkeletonAllCarbon(skeleton);
  return Lookup(skeleton, kKeyFlavor, key, table);
}

void KxApplyRingTemplate(KxMolBase& skeleton, int index, const std::vector<KxAtomBase*>& partAtoms,
                         const KxRingTemplateTable& table) {
  if (index < 0 || static_cast<size_t>(index) >= table.count) return;
  const KxRingTemplateEntry& entry = table.index[index];
  KxCanonicalOrderAtoms(skeleton);
  std::vector<KxAtomBase*> atoms;
  for (KxIter<KxAtomBase> a(skeleton.GetAtoms()); a; ++a) atoms.push_back(*a);
  // coordStart counts floats and SetPosition counts pairs: C1CCC1 starts at float 24, so its atom
  // 3 reads pair 15, floats 30 and 31.
  const size_t first = static_cast<size_t>(entry.coordStart) / 2;
  bool substituted = false;
  for (const KxAtomBase* a : atoms) substituted = substituted || KxRingSkeletonExtraBonds(*a, partAtoms) > 0;
  const bool weighted = entry.weightStart >= 0 &&
                        static_cast<size_t>(entry.weightStart) + atoms.size() <= table.weightCount;
  // Without weights or outside bonds, atom k simply takes pair k, and the integer types are not
  // touched.
  if (!weighted || !substituted) {
    for (size_t k = 0; k < atoms.size(); ++k) SetPosition(skeleton, atoms[k], table, first + k);
    return;
  }
  const std::uint8_t* weights = table.weights + entry.weightStart;
  // Held until the end of the function because best points at a match obtained from it.
  const std::shared_ptr<const KxSkeletonSelfMatches> matches = KxRingSkeletonSelfMatches(skeleton, atoms);
  const size_t pattern = std::min(matches->atoms, atoms.size());
  std::vector<long> extra(atoms.size());
  for (size_t k = 0; k < atoms.size(); ++k) extra[k] = static_cast<long>(KxRingSkeletonExtraBonds(*atoms[k], partAtoms));
  // Every match covers the whole skeleton, so the best one, the first with the highest score,
  // decides every position.
  const std::uint32_t* best = nullptr;
  long bestScore = 0;
  for (size_t m = 0; m < matches->Count(); ++m) {
    const std::uint32_t* images = matches->Match(m);
    long score = 0;
    for (size_t w = 0; w < pattern; ++w) {
      if (images[w] >= atoms.size()) continue;
      // Bit 0 is the direction mark and is cleared before the sign is read: 6 stays 6, 3 gives 2,
      // and 255 gives -2. One outside bond on a C1CCCCC1 skeleton therefore scores 6 when its atom
      // takes template place 4.
      const int weight = static_cast<int>(static_cast<std::int8_t>(weights[w] & 0xFE));
      score += weight * extra[images[w]];
    }
    // The first match is taken whatever its score, even a negative one; after that only a strictly
    // higher score replaces it.
    if (best && score <= bestScore) continue;
    best = images;
    bestScore = score;
  }
  // With no match at all the atoms keep their coordinates, though they are already in canonical
  // order.
  if (!best) return;
  for (size_t w = 0; w < pattern; ++w) {
    if (best[w] >= atoms.size()) continue;
    SetPosition(skeleton, atoms[best[w]], table, first + w);
    atoms[best[w]]->SetIntType(weights[w] & 1);
  }
}

}  // namespace KxChem
