#include "chem/perception/ring_shell_forms.h"

#include <algorithm>
#include <utility>

namespace KxChem {

namespace {

constexpr uint32_t kUnset = UINT32_MAX;
// Key tags: a block side seen from one of its vertices, and a multiset of sides.
constexpr int32_t kSideKey = 0;
constexpr int32_t kSideSetKey = 1;

using Nbr = KxRingShellForms::Nbr;

// The blocks of a graph, each as its vertices and its bonds (as vertex pairs).
struct GraphBlocks {
  std::vector<uint32_t> vertexStart{0}, vertices;
  std::vector<uint32_t> edgeStart{0};
  std::vector<std::pair<uint32_t, uint32_t>> edges;

  uint32_t Count() const { return static_cast<uint32_t>(vertexStart.size() - 1); }
};

// Tarjan's biconnected components with an explicit stack: a chain of rings is as deep as it is
// long. Only the bond a vertex was reached by is skipped, so a parallel bond closes a block.
void FindBlocks(const std::vector<uint32_t>& start, const std::vector<Nbr>& nbrs, GraphBlocks& out) {
  const uint32_t n = static_cast<uint32_t>(start.size() - 1);
  std::vector<uint32_t> disc(n, kUnset), low(n, 0), seen(n, kUnset);
  struct Frame {
    uint32_t vertex, viaBond, next;
  };
  std::vector<Frame> frames;
  std::vector<std::pair<uint32_t, uint32_t>> stack;
  uint32_t time = 0;
  for (uint32_t root = 0; root < n; ++root) {
    if (disc[root] != kUnset) continue;
    disc[root] = low[root] = time++;
    frames.push_back({root, kUnset, start[root]});
    while (!frames.empty()) {
      const uint32_t v = frames.back().vertex;
      if (frames.back().next < start[v + 1]) {
        const Nbr e = nbrs[frames.back().next++];
        if (e.bond == frames.back().viaBond) continue;
        const uint32_t w = e.vertex;
        if (disc[w] == kUnset) {
          stack.emplace_back(v, w);
          disc[w] = low[w] = time++;
          frames.push_back({w, e.bond, start[w]});
        } else if (disc[w] < disc[v]) {
          stack.emplace_back(v, w);
          low[v] = std::min(low[v], disc[w]);
        }
        continue;
      }
      frames.pop_back();
      if (frames.empty()) break;
      const uint32_t p = frames.back().vertex;
      low[p] = std::min(low[p], low[v]);
      if (low[v] < disc[p]) continue;
      // The bonds above the tree bond p-v, that one included, are one block: the only bond on the
      // stack written from p to v is the tree bond, since a parallel one is written from v.
      const uint32_t block = out.Count();
      for (;;) {
        const std::pair<uint32_t, uint32_t> edge = stack.back();
        stack.pop_back();
        out.edges.push_back(edge);
        for (uint32_t x : {edge.first, edge.second})
          if (seen[x] != block) {
            seen[x] = block;
            out.vertices.push_back(x);
          }
        if (edge.first == p && edge.second == v) break;
      }
      out.vertexStart.push_back(static_cast<uint32_t>(out.vertices.size()));
      out.edgeStart.push_back(static_cast<uint32_t>(out.edges.size()));
    }
  }
}

// One block's own graph, for walks inside it.
class BlockWalk {
 public:
  explicit BlockWalk(uint32_t vertices) : m_local(vertices, kUnset) {}

  void Load(const GraphBlocks& blocks, uint32_t block) {
    for (uint32_t v : m_members) m_local[v] = kUnset;
    m_members.assign(blocks.vertices.begin() + blocks.vertexStart[block],
                     blocks.vertices.begin() + blocks.vertexStart[block + 1]);
    for (uint32_t i = 0; i < m_members.size(); ++i) m_local[m_members[i]] = i;
    m_start.assign(m_members.size() + 1, 0);
    for (uint32_t e = blocks.edgeStart[block]; e < blocks.edgeStart[block + 1]; ++e) {
      ++m_start[m_local[blocks.edges[e].first] + 1];
      ++m_start[m_local[blocks.edges[e].second] + 1];
    }
    for (size_t i = 1; i < m_start.size(); ++i) m_start[i] += m_start[i - 1];
    m_nbrs.resize(m_start.back());
    std::vector<uint32_t>& fill = m_queue;
    fill.assign(m_start.begin(), m_start.end() - 1);
    for (uint32_t e = blocks.edgeStart[block]; e < blocks.edgeStart[block + 1]; ++e) {
      const uint32_t a = m_local[blocks.edges[e].first], b = m_local[blocks.edges[e].second];
      m_nbrs[fill[a]++] = b;
      m_nbrs[fill[b]++] = a;
    }
  }

  const std::vector<uint32_t>& Members() const { return m_members; }

  // Distances from the member (by graph vertex) into depth, by member position, and the
  // smallest cycle the ring-shell walk meets inside the block: an edge within a level k gives
  // 2k + 1, a vertex at level k reached from level k - 1 more than once gives 2k; -1 for none.
  int32_t Walk(uint32_t source) {
    m_depth.assign(m_members.size(), -1);
    m_queue.assign(1, m_local[source]);
    m_depth[m_local[source]] = 0;
    int32_t smallest = -1;
    for (size_t head = 0; head < m_queue.size(); ++head) {
      const uint32_t u = m_queue[head];
      const int32_t du = m_depth[u];
      for (uint32_t k = m_start[u]; k < m_start[u + 1]; ++k) {
        const uint32_t w = m_nbrs[k];
        if (m_depth[w] < 0) {
          m_depth[w] = du + 1;
          m_queue.push_back(w);
        } else if (m_depth[w] >= du && (smallest < 0 || du + m_depth[w] + 1 < smallest)) {
          smallest = du + m_depth[w] + 1;
        }
      }
    }
    return smallest;
  }
  int32_t Depth(uint32_t member) const { return m_depth[member]; }

 private:
  std::vector<uint32_t> m_local;  // by graph vertex: position among the members, else kUnset
  std::vector<uint32_t> m_members, m_start, m_nbrs, m_queue;
  std::vector<int32_t> m_depth;
};

}  // namespace

size_t KxRingShellForms::KeyHash::operator()(const std::vector<int32_t>& key) const {
  uint64_t h = 1469598103934665603ull;
  for (int32_t x : key) h = (h ^ static_cast<uint32_t>(x)) * 1099511628211ull;
  return static_cast<size_t>(h ^ (h >> 29));
}

uint32_t KxRingShellForms::Intern(const std::vector<int32_t>& key, uint32_t height) {
  auto found = m_ids.find(key);
  if (found != m_ids.end()) return found->second;
  const uint32_t id = static_cast<uint32_t>(m_height.size());
  m_ids.emplace(key, id);
  m_height.push_back(height);
  return id;
}

bool KxRingShellForms::Build(const std::vector<uint32_t>& start, const std::vector<Nbr>& nbrs,
                             std::vector<uint32_t>& form, std::vector<uint32_t>& length) {
  if (start.empty()) return false;
  const uint32_t n = static_cast<uint32_t>(start.size() - 1);
  GraphBlocks blocks;
  FindBlocks(start, nbrs, blocks);
  const uint32_t count = blocks.Count();
  for (uint32_t b = 0; b < count; ++b)
    if (blocks.vertexStart[b + 1] - blocks.vertexStart[b] > kMaxBlockVertices) return false;
  // The blocks of each vertex.
  std::vector<uint32_t> ofStart(n + 1, 0), of;
  for (uint32_t v : blocks.vertices) ++ofStart[v + 1];
  for (uint32_t v = 0; v < n; ++v) {
    if (ofStart[v + 1] > kMaxBlocksPerVertex) return false;
    ofStart[v + 1] += ofStart[v];
  }
  of.resize(blocks.vertices.size());
  {
    std::vector<uint32_t> fill(ofStart.begin(), ofStart.end() - 1);
    for (uint32_t b = 0; b < count; ++b)
      for (uint32_t k = blocks.vertexStart[b]; k < blocks.vertexStart[b + 1]; ++k) of[fill[blocks.vertices[k]]++] = b;
  }

  // The block tree from the first block down: each block hangs from a vertex of its parent (none
  // for a root), and each vertex belongs to the first block met (its home), parent of its others.
  std::vector<uint32_t> hangsFrom(count, kUnset), home(n, kUnset), order;
  order.reserve(count);
  std::vector<char> placed(count, 0);
  for (uint32_t root = 0; root < count; ++root) {
    if (placed[root]) continue;
    placed[root] = 1;
    const size_t first = order.size();
    order.push_back(root);
    for (size_t i = first; i < order.size(); ++i) {
      const uint32_t b = order[i];
      for (uint32_t k = blocks.vertexStart[b]; k < blocks.vertexStart[b + 1]; ++k) {
        const uint32_t v = blocks.vertices[k];
        if (v == hangsFrom[b]) continue;
        home[v] = b;
        for (uint32_t j = ofStart[v]; j < ofStart[v + 1]; ++j)
          if (!placed[of[j]]) {
            placed[of[j]] = 1;
            hangsFrom[of[j]] = v;
            order.push_back(of[j]);
          }
      }
    }
  }

  if (m_height.empty()) Intern({kSideSetKey}, 0);  // id 0: no side
  std::vector<int32_t> key;
  auto internSet = [&](std::vector<int32_t>& sides) {
    std::sort(sides.begin(), sides.end());
    uint32_t height = 0;
    key.assign(1, kSideSetKey);
    for (int32_t s : sides) {
      key.push_back(s);
      height = std::max(height, m_height[static_cast<uint32_t>(s)]);
    }
    return Intern(key, height);
  };
  // The sides that hang below each vertex, as one set.
  std::vector<uint32_t> down(count, kUnset), up(n, kUnset), below(n, kUnset);
  std::vector<int32_t> sides;
  auto belowOf = [&](uint32_t v) {
    if (below[v] != kUnset) return below[v];
    sides.clear();
    for (uint32_t j = ofStart[v]; j < ofStart[v + 1]; ++j)
      if (hangsFrom[of[j]] == v) sides.push_back(static_cast<int32_t>(down[of[j]]));
    return below[v] = internSet(sides);
  };
  // The side of block b seen from its member source, with hanging(u) the set that hangs off
  // each other member u.
  BlockWalk walk(n);
  std::vector<std::pair<int32_t, uint32_t>> entries;
  auto side = [&](uint32_t source, const auto& hanging) {
    const int32_t smallest = walk.Walk(source);
    entries.clear();
    const std::vector<uint32_t>& members = walk.Members();
    for (uint32_t i = 0; i < members.size(); ++i)
      if (members[i] != source) entries.emplace_back(walk.Depth(i), hanging(members[i]));
    std::sort(entries.begin(), entries.end());
    key.assign({kSideKey, smallest});
    uint32_t height = 0;
    for (size_t i = 0; i < entries.size();) {
      size_t j = i + 1;
      while (j < entries.size() && entries[j] == entries[i]) ++j;
      key.push_back(entries[i].first);
      key.push_back(static_cast<int32_t>(entries[i].second));
      key.push_back(static_cast<int32_t>(j - i));
      height = std::max(height, static_cast<uint32_t>(entries[i].first) + m_height[entries[i].second]);
      i = j;
    }
    return Intern(key, height);
  };

  // Upwards: each block from the vertex it hangs from, the blocks below it done first.
  for (size_t i = order.size(); i-- > 0;) {
    const uint32_t b = order[i];
    if (hangsFrom[b] == kUnset) continue;
    walk.Load(blocks, b);
    down[b] = side(hangsFrom[b], belowOf);
  }
  // Downwards: each block from its other members, off the vertex it hangs from hanging what lies
  // above it and beside the block.
  for (uint32_t b : order) {
    walk.Load(blocks, b);
    const uint32_t top = hangsFrom[b];
    uint32_t aboveTop = kUnset;
    if (top != kUnset) {
      sides.assign(1, static_cast<int32_t>(up[top]));
      for (uint32_t j = ofStart[top]; j < ofStart[top + 1]; ++j)
        if (hangsFrom[of[j]] == top && of[j] != b) sides.push_back(static_cast<int32_t>(down[of[j]]));
      aboveTop = internSet(sides);
    }
    auto hanging = [&](uint32_t u) { return u == top ? aboveTop : belowOf(u); };
    for (uint32_t v : walk.Members())
      if (v != top) up[v] = side(v, hanging);
  }

  form.resize(n);
  length.resize(n);
  for (uint32_t v = 0; v < n; ++v) {
    sides.clear();
    if (up[v] != kUnset) sides.push_back(static_cast<int32_t>(up[v]));
    for (uint32_t j = ofStart[v]; j < ofStart[v + 1]; ++j)
      if (hangsFrom[of[j]] == v) sides.push_back(static_cast<int32_t>(down[of[j]]));
    form[v] = internSet(sides);
    length[v] = m_height[form[v]] + 1;
  }
  return true;
}

}  // namespace KxChem
