// Role tables of peptide and nucleic-acid backbones, and their propagation over the bond graph.
#include "chem/perception/residue_roles.h"

#include <vector>

namespace KxChem {

namespace {

constexpr int32_t kCarbon = -6;
constexpr int32_t kNitrogen = -7;

const KxRoleRow kProteinRows[] = {
    {0x1, 2, {0x70, 0x100}},             // amide N: CA or N-methyl carbon, carbonyl
    {0x2, 1, {0x30}},                    // terminal N: CA
    {0x4, 3, {0x10, 0x100, kCarbon}},    // proline N inside a chain
    {0x8, 2, {0x10, kCarbon}},           // terminal proline-type N
    {0x10, 3, {0x0F, 0x700, kCarbon}},   // CA with a side chain
    {0x20, 2, {0x03, 0x700}},            // glycine CA
    {0x40, 1, {0x1}},                    // N-methyl carbon
    {0x80, 1, {0x100}},                  // amide NH2 cap nitrogen
    {0x100, 3, {0x30, 0x1000, 0x85}},    // peptide carbonyl carbon
    {0x200, 2, {0x30, 0x1000}},          // terminal carbonyl carbon without OXT
    {0x400, 3, {0x30, 0x1000, 0x2000}},  // terminal carbonyl carbon with OXT
    {0x1000, 1, {0x700}},                // carbonyl O
    {0x2000, 1, {0x400}},                // OXT
};

const KxRoleRow kNucleicRows[] = {
    {0x1, 4, {0x4, 0x4, 0x8, 0x200}},            // P between residues
    {0x2, 3, {0x4, 0x4, 0x8}},                   // P with three heavy neighbours
    {0x4, 1, {0x8003}},                          // phosphate O
    {0x8, 2, {0x20, 0x8003}},                    // O5'
    {0x10, 1, {0x20}},                           // terminal O5'
    {0x20, 2, {0x18, 0x40}},                     // C5'
    {0x40, 3, {0x20, 0x80, 0x100}},              // C4'
    {0x80, 2, {0x40, 0x44000}},                  // O4'
    {0x100, 3, {0x40, 0x600, 0x1800}},           // C3'
    {0x200, 2, {0x100, 0x1}},                    // O3'
    {0x400, 1, {0x100}},                         // terminal O3'
    {0x800, 3, {0x100, 0x44000, 0x12000}},       // C2' with O2'
    {0x1000, 2, {0x100, 0x4000}},                // C2' without O2'
    {0x2000, 1, {0x800}},                        // O2'
    {0x4000, 3, {0x80, 0x1800, kNitrogen}},      // C1' bonded to a nitrogen
    {0x8000, 4, {0x4, 0x4, 0x4, 0x8}},           // 5'-phosphate P
    {0x10000, 2, {0x800, 0x20000}},              // methylated O2'
    {0x20000, 1, {0x10000}},                     // 2'-O-methyl carbon
    {0x40000, 3, {0x80, 0x1800, kCarbon}},       // C1' bonded to a carbon
};

bool Matches(int32_t spec, const KxResidueWork& nbr) {
  if (spec > 0) return (nbr.roles & uint32_t(spec)) != 0;
  return nbr.atomicNum == unsigned(-spec) || nbr.atomicNum == 0;
}

// Some one-to-one assignment of the row's first k specifications to the k neighbours.
bool Assignable(const KxRoleRow& row, const KxResidueWork* const* nbrs, unsigned k, unsigned spec = 0,
                unsigned used = 0) {
  if (spec == k || spec == 4) return true;
  for (unsigned i = 0; i < k; ++i)
    if (!(used & (1u << i)) && Matches(row.specs[spec], *nbrs[i]) &&
        Assignable(row, nbrs, k, spec + 1, used | (1u << i)))
      return true;
  return false;
}

struct Examined {
  uint32_t nbrs[4];
  unsigned count;
};

// Narrows one atom's roles; true when they changed, with the heavy neighbours collected.
bool Examine(const KxResidueGraph& g, KxResidueWork* work, const KxRoleTable& table, uint32_t idx,
             Examined& out) {
  KxResidueWork& w = work[idx];
  if (!w.roles) return false;
  out.count = 0;
  for (const uint32_t* n = g.NbrsBegin(idx); n != g.NbrsEnd(idx); ++n) {
    if (out.count == 4) return false;  // more neighbours than any role has
    if (work[*n].atomicNum != 1) out.nbrs[out.count++] = *n;
  }
  if (!out.count) return false;
  const KxResidueWork* nbrs[4];
  for (unsigned i = 0; i < out.count; ++i) nbrs[i] = &work[out.nbrs[i]];
  uint32_t roles = w.roles;
  for (unsigned r = 0; r < table.count; ++r) {
    const KxRoleRow& row = table.rows[r];
    if ((roles & row.bit) && (row.count < out.count || !Assignable(row, nbrs, out.count))) roles &= ~row.bit;
  }
  if (roles == w.roles) return false;
  w.roles = roles;
  return true;
}

}  // namespace

const KxRoleTable& KxProteinRoleTable() {
  static const KxRoleTable table{kProteinRows, sizeof(kProteinRows) / sizeof(kProteinRows[0])};
  return table;
}

const KxRoleTable& KxNucleicRoleTable() {
  static const KxRoleTable table{kNucleicRows, sizeof(kNucleicRows) / sizeof(kNucleicRows[0])};
  return table;
}

uint32_t KxInitialProteinRoles(unsigned atomicNum, unsigned heavyDegree, bool nitrogenNbr) {
  switch (atomicNum) {
    case 7:
      return heavyDegree == 1 ? 0x82 : heavyDegree == 2 ? 0x09 : heavyDegree == 3 ? 0x04 : 0;
    case 6:
      if (heavyDegree == 1) return nitrogenNbr ? 0x40 : 0;
      return heavyDegree == 2 ? 0x220 : heavyDegree == 3 ? 0x510 : 0;
    case 8:
      return heavyDegree == 1 ? 0x3000 : 0;
  }
  return 0;
}

uint32_t KxInitialNucleicRoles(unsigned atomicNum, unsigned heavyDegree) {
  switch (atomicNum) {
    case 15:
      return heavyDegree == 3 ? 0x2 : heavyDegree == 4 ? 0x8001 : 0;
    case 8:
      return heavyDegree == 1 ? 0x2414 : heavyDegree == 2 ? 0x10288 : 0;
    case 6:
      return heavyDegree == 1 ? 0x20000 : heavyDegree == 2 ? 0x1020 : heavyDegree == 3 ? 0x44940 : 0;
  }
  return 0;
}

void KxPropagateRoles(const KxResidueGraph& g, KxResidueWork* work, const KxRoleTable& table) {
  // Each frame is an atom whose roles changed and the next of its neighbours to examine.
  struct Frame {
    Examined atom;
    unsigned next;
  };
  std::vector<Frame> frames;
  bool changed = true;
  while (changed) {
    changed = false;
    for (uint32_t idx : g.order) {
      Frame frame{{}, 0};
      if (!Examine(g, work, table, idx, frame.atom)) continue;
      changed = true;
      frames.push_back(frame);
      while (!frames.empty()) {
        Frame& top = frames.back();
        if (top.next == top.atom.count) {
          frames.pop_back();
          continue;
        }
        Frame nbr{{}, 0};
        if (Examine(g, work, table, top.atom.nbrs[top.next++], nbr.atom)) frames.push_back(nbr);
      }
    }
  }
}

}  // namespace KxChem
