#include "chem/perception/secondary_structure_sheets.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <queue>

namespace KxChem {

namespace {

// A point of the scan is a pass number and a position in the pass: 0 before the pass (where
// its sheet starts), 1 + s for the visit of slot s, the slots numbering the (strand residue,
// donor) pairs in scan order.
struct StrandWrite {
  int sheet = 0;  // 0 while the strand is unwritten
  int kind = 0;
  int64_t pass = 0;
  int64_t at = 0;
};

// Counts of positions in a pass, with the count of those above a position.
class PositionCounts {
 public:
  explicit PositionCounts(size_t positions) : m_tree(positions + 1, 0) {}
  void Add(int64_t at, int delta) {
    for (size_t i = static_cast<size_t>(at); i < m_tree.size(); i += i & (0 - i)) m_tree[i] += delta;
    m_total += delta;
  }
  int64_t Above(int64_t at) const {
    int64_t upTo = 0;
    for (size_t i = static_cast<size_t>(at); i > 0; i -= i & (0 - i)) upTo += m_tree[i];
    return m_total - upTo;
  }

 private:
  std::vector<int64_t> m_tree;
  int64_t m_total = 0;
};

}  // namespace

// The strands written, by which sheet, when and with which kind depend only on the first visit
// of each pair, since a pair that can write does so then; so one simulation of first visits
// finds them. The strand numbers are counts of every visit before a write, and a pair is
// visited once in each pass from its strand's write until its donor's strand is written (to the
// end where the donor lies in no strand); those counts are sums over the pairs' pass ranges.
void KxAssignSheets(const std::vector<std::vector<int>>& donors, const std::vector<unsigned char>& bridge,
                    const std::vector<std::pair<int, int>>& strands, std::vector<KxSecStructRecord>& rec) {
  const int strandCount = static_cast<int>(strands.size());
  std::vector<int> strandOf(rec.size(), -1);
  std::vector<int64_t> firstSlot(strands.size() + 1, 0);
  std::vector<char> startable(strands.size(), 0);
  for (int s = 0; s < strandCount; ++s) {
    firstSlot[s + 1] = firstSlot[s];
    for (int t = strands[s].first; t <= strands[s].second; ++t) {
      strandOf[t] = s;
      firstSlot[s + 1] += static_cast<int64_t>(donors[t].size());
      if (rec[t].serial == 0) startable[s] = 1;
    }
  }
  // Only sheet writes change serials, and only of strand residues.
  auto serialZero = [&](int k, const std::vector<StrandWrite>& writes) {
    return rec[k].serial == 0 && (strandOf[k] < 0 || writes[strandOf[k]].sheet == 0);
  };

  std::vector<StrandWrite> writes(strands.size());
  std::vector<int> deferred;  // written behind the pass position: first visited in the next pass
  std::priority_queue<int, std::vector<int>, std::greater<int>> ahead;
  int64_t passes = 0;
  for (int next = 0;;) {
    while (next < strandCount && (writes[next].sheet != 0 || !startable[next])) ++next;
    if (next == strandCount) break;
    ++passes;
    writes[next] = {static_cast<int>(passes), 32, passes, 0};
    ahead.push(next);
    for (int s : deferred) ahead.push(s);
    deferred.clear();
    while (!ahead.empty()) {
      const int s = ahead.top();
      ahead.pop();
      int64_t at = firstSlot[s];
      for (int t = strands[s].first; t <= strands[s].second; ++t)
        for (int k : donors[t]) {
          ++at;
          const int ks = strandOf[k];
          if (ks < 0 || bridge[t] != bridge[k] || !serialZero(k, writes)) continue;
          const bool anti = (bridge[t] == 2) != ((writes[s].kind & 64) != 0);
          writes[ks] = {writes[s].sheet, anti ? 96 : 32, passes, at};
          if (ks > s)
            ahead.push(ks);
          else
            deferred.push_back(ks);
        }
    }
  }

  // Per sheet, in scan order: a pair's visits start (0), a write asks the count (1), a pair's
  // visits end (2). A time is pass * period + position.
  const int64_t period = firstSlot[strands.size()] + 1;
  struct Event {
    int64_t time;
    int type;
    int64_t at;     // the pair's position, or the writer's
    int64_t first;  // the pair's first and last pass
    int64_t last;
    int strand;  // the strand written
    bool operator<(const Event& o) const { return time != o.time ? time < o.time : type < o.type; }
  };
  std::vector<std::vector<int>> sheetStrands(static_cast<size_t>(passes) + 1);
  for (int s = 0; s < strandCount; ++s) sheetStrands[writes[s].sheet].push_back(s);
  std::vector<int64_t> count(strands.size(), 1);
  PositionCounts active(static_cast<size_t>(period));
  std::vector<Event> events;
  for (size_t sheet = 1; sheet < sheetStrands.size(); ++sheet) {
    events.clear();
    for (int s : sheetStrands[sheet]) {
      const StrandWrite& w = writes[s];
      if (w.at > 0) events.push_back({w.pass * period + w.at, 1, w.at, 0, 0, s});
      int64_t at = firstSlot[s];
      for (int t = strands[s].first; t <= strands[s].second; ++t)
        for (int k : donors[t]) {
          ++at;
          if (rec[k].serial != 0) continue;
          const int64_t first = at > w.at ? w.pass : w.pass + 1;
          int64_t last = passes;
          if (strandOf[k] >= 0) {
            const StrandWrite& d = writes[strandOf[k]];
            last = at <= d.at ? d.pass : d.pass - 1;
          }
          if (last < first) continue;
          events.push_back({first * period + at, 0, at, first, last, s});
          events.push_back({last * period + at, 2, at, first, last, s});
        }
    }
    std::sort(events.begin(), events.end());
    int64_t open = 0, firstSum = 0, closed = 0;
    for (const Event& e : events) {
      if (e.type == 0) {
        ++open;
        firstSum += e.first;
        active.Add(e.at, 1);
      } else if (e.type == 2) {
        --open;
        firstSum -= e.first;
        active.Add(e.at, -1);
        closed += e.last - e.first + 1;
      } else {
        // An open pair has been visited in every pass from its first to this one, in this one
        // only if it lies at or before the writer.
        const int64_t pass = e.time / period;
        count[e.strand] = 1 + closed + open * (pass + 1) - firstSum - active.Above(e.at);
      }
    }
  }

  for (int s = 0; s < strandCount; ++s) {
    if (writes[s].sheet == 0) continue;
    for (int r = strands[s].first; r <= strands[s].second; ++r)
      rec[r] = {writes[s].kind, writes[s].sheet, static_cast<int32_t>(count[s])};
  }
}

}  // namespace KxChem
