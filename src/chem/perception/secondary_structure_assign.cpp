/*
 * Turns backbone hydrogen bonds into one class record per residue. Bonds spanning three to five
 * residues are sorted into turn lists, which yield helices and then the turns no helix touches;
 * pairs of bonds yield bridge marks, then strands, then sheets. The steps share one record array
 * and depend on this order, since turns give way to helices and the sheet step reads the serials
 * already written.
 */
#include "chem/perception/secondary_structure_assign.h"

#include <algorithm>
#include <utility>

#include "chem/perception/secondary_structure_sheets.h"

namespace KxChem {

namespace {

constexpr int kNoResidue = -1;

bool Contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Good for one Run, which moves the records out; both constructor arguments are held by reference
// and must outlive it.
class Assignment {
 public:
  Assignment(const std::vector<std::vector<int>>& donors, const std::function<double(int)>& torsion)
      : m_donors(donors), m_torsion(torsion), m_bridge(donors.size(), 0), m_rec(donors.size()) {
    const int n = static_cast<int>(donors.size());
    // Ascending j keeps each turn list sorted, as the gap test in Helices needs.
    for (int j = 0; j < n; ++j)
      for (int k : donors[j])
        if (k - j >= 3 && k - j <= 5) m_turns[k - j - 3].push_back(j);
  }

  std::vector<KxSecStructRecord> Run() {
    Helices();
    Turns();
    Bridges();
    Strands();
    KxAssignSheets(m_donors, m_bridge, m_strands, m_rec);
    return std::move(m_rec);
  }

 private:
  void Write(int from, int to, int kind, int serial, int strand) {
    for (int i = std::max(from, 0); i <= to && i < static_cast<int>(m_rec.size()); ++i) m_rec[i] = {kind, serial, strand};
  }

  void Helices() {
    int serial = 0;
    // Longer turns come later and overwrite shorter ones. 5-turns at 0 and 2 give start 0 and end
    // 2 + 5 - 1 = 6, so residues 1 to 6 become helix.
    for (int turn = 3; turn <= 5; ++turn) {
      const int code = turn == 3 ? 9 : turn == 4 ? 10 : 12;
      const std::vector<int>& list = m_turns[turn - 3];
      int start = kNoResidue, previous = kNoResidue, end = 0;
      for (size_t i = 0; i < list.size(); ++i) {
        const int t = list[i];
        const bool last = i + 1 == list.size();
        if (previous != kNoResidue && t - previous > 0 && t - previous <= 2) {
          end = t + turn - 1;
          if (!last) {
            previous = t;
            continue;
          }
        }
        // A lone turn leaves end at 0, so it fails this test and is left to Turns.
        if (start != kNoResidue && end > start) {
          ++serial;
          const double torsion = m_torsion(start + 1);
          Write(start + 1, end, torsion < 0 ? code + 128 : code, serial, 0);
          // The run is written; its end must not make a helix of the next isolated turn.
          end = 0;
        }
        start = t;
        previous = t;
      }
    }
  }

  void Turns() {
    int serial = 0;
    for (int turn = 3; turn <= 5; ++turn) {
      const int kind = 16 + (turn == 3 ? 1 : turn == 4 ? 2 : 4);
      for (int t : m_turns[turn - 3]) {
        bool helical = false;
        // Turn kinds 17, 18 and 20 lack bit 8, so an earlier turn never blocks a later one.
        for (int i = t; i <= t + turn && i < static_cast<int>(m_rec.size()); ++i)
          if (m_rec[i].kind & 8) helical = true;
        if (helical) continue;
        Write(t, t + turn, kind, ++serial, 0);
      }
    }
  }

  void Bridges() {
    const int n = static_cast<int>(m_donors.size());
    for (int i = 0; i < n; ++i) {
      for (int k : m_donors[i]) {
        for (int x : m_donors[k]) {
          // Donor lists increase, so i is met before i + 2 and the antiparallel mark wins if both
          // are present.
          if (x == i + 2) {
            m_bridge[i + 1] = 1;
            m_bridge[k] = 1;
            break;
          }
          if (x == i) {
            m_bridge[i] = 2;
            break;
          }
        }
        // Without the distance guard, k = i + 2 would match its own bond.
        if ((k > i + 2 || k + 2 < i) && k >= 2 && Contains(m_donors[k - 2], i + 2)) m_bridge[i + 1] = 2;
      }
    }
  }

  // One unmarked residue may interrupt a strand, two end it: marks at 2, 3, 5 and 8 give strands
  // 2-5 and 8-8.
  void Strands() {
    const int n = static_cast<int>(m_donors.size());
    int a = kNoResidue, b = kNoResidue;
    bool gap = false;
    for (int i = 0; i < n; ++i) {
      const bool lastResidue = i + 1 == n;
      bool ends = false;
      if (m_bridge[i]) {
        b = i;
        gap = false;
        if (a == kNoResidue) a = i;
        // Mutual bonds between i and i + 2 close the strand at i even if the next residue is
        // marked.
        ends = (i + 2 < n && Contains(m_donors[i], i + 2) && Contains(m_donors[i + 2], i)) || lastResidue;
      } else if (gap || a == kNoResidue || lastResidue) {
        ends = true;
      } else {
        gap = true;
      }
      if (!ends) continue;
      if (a != kNoResidue && b != kNoResidue && a <= b) m_strands.push_back({a, b});
      a = b = kNoResidue;
      gap = false;
    }
  }

  const std::vector<std::vector<int>>& m_donors;
  const std::function<double(int)>& m_torsion;
  std::vector<int> m_turns[3];
  std::vector<unsigned char> m_bridge;
  std::vector<std::pair<int, int>> m_strands;
  std::vector<KxSecStructRecord> m_rec;
};

}  // namespace

std::vector<KxSecStructRecord> KxAssignSecondaryStructure(const std::vector<std::vector<int>>& donors,
                                                          const std::function<double(int)>& torsion) {
  return Assignment(donors, torsion).Run();
}

}  // namespace KxChem
