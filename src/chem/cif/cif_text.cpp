// The one source that instantiates gemmi's CIF grammar.
#include <gemmi/cif.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "chem/cif/cif_items.h"

namespace KxChem {

namespace {

namespace cif = gemmi::cif;
namespace pegtl = tao::pegtl;

// Whether the line at p opens something other than a loop row: a tag, a comment, or a loop,
// data block, save frame or global block.
bool EndsLoop(const char* p, const char* end) {
  if (*p == '_' || *p == '#') return true;
  for (const char* word : {"loop_", "data_", "save_", "global_", "stop_"}) {
    const size_t n = std::strlen(word);
    if (static_cast<size_t>(end - p) < n) continue;
    size_t i = 0;
    while (i < n && std::tolower(static_cast<unsigned char>(p[i])) == word[i]) ++i;
    if (i == n) return true;
  }
  return false;
}

constexpr size_t kMaxKeptRoomBytes = size_t(16) << 20;

// Emptied values of a loop of an earlier document, with their room.
std::vector<std::string>& KeptLoopRoom() {
  thread_local std::vector<std::string> kept;
  return kept;
}

// gemmi's actions, and room for a loop's values made once before its first value: the values
// of a large loop (the atom sites) otherwise grow through a dozen reallocations of megabytes,
// each faulting in fresh pages. The room is one row per line up to the line that ends the
// loop, at most one value per two bytes; a loop whose rows span lines or that the estimate
// misses still grows as before.
template <class Rule>
struct ReservingAction : cif::Action<Rule> {};

template <>
struct ReservingAction<cif::rules::loop_value> {
  template <typename Input>
  static void apply(const Input& in, cif::Document& out) {
    cif::Item& item = out.items_->back();
    std::vector<std::string>& values = item.loop.values;
    if (values.empty()) {
      const char* end = in.input().end();
      const char* p = in.begin();
      size_t lines = 1;
      while (const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)))) {
        p = eol + 1;
        if (p == end || EndsLoop(p, end)) break;
        ++lines;
      }
      const size_t bytes = static_cast<size_t>(p - in.begin());
      const size_t room = std::min(lines * item.loop.tags.size(), bytes / 2 + 1);
      std::vector<std::string>& kept = KeptLoopRoom();
      if (room > kept.capacity() / 2 && room <= kept.capacity()) values.swap(kept);
      values.reserve(room);
    }
    values.emplace_back(in.string());
  }
};

// The loops whose values the macromolecular writer replaces: their place and tags are all it
// needs of a stored block.
bool IsAtomSiteLoop(const cif::Item& item) {
  const std::string& tag = item.loop.tags.front();
  return tag.compare(0, 11, "_atom_site.") == 0 || tag.compare(0, 21, "_atom_site_anisotrop.") == 0;
}

// Values of the atom-site loop being parsed that were counted instead of kept.
struct SkippedValues {
  const cif::Item* loop = nullptr;
  size_t count = 0;
};

SkippedValues& SkippedSiteValues() {
  thread_local SkippedValues skipped;
  return skipped;
}

template <class Rule>
struct SiteSkippingAction : ReservingAction<Rule> {};

template <>
struct SiteSkippingAction<cif::rules::loop_value> {
  template <typename Input>
  static void apply(const Input& in, cif::Document& out) {
    const cif::Item& item = out.items_->back();
    if (!IsAtomSiteLoop(item)) return ReservingAction<cif::rules::loop_value>::apply(in, out);
    SkippedValues& skipped = SkippedSiteValues();
    if (skipped.loop != &item) skipped = {&item, 0};
    ++skipped.count;
  }
};

// gemmi's check of a loop's value count, with the counted values.
template <>
struct SiteSkippingAction<cif::rules::loop> {
  template <typename Input>
  static void apply(const Input& in, cif::Document& out) {
    const cif::Item& item = out.items_->back();
    SkippedValues& skipped = SkippedSiteValues();
    const size_t values = item.loop.values.size() + (skipped.loop == &item ? skipped.count : 0);
    skipped = {};
    if (values % item.loop.tags.size() != 0) throw pegtl::parse_error("Wrong number of values in the loop", in);
  }
};

template <template <class> class Action>
cif::Document ReadText(const std::string& text) {
  pegtl::memory_input<> in(text.data(), text.size(), "string");
  cif::Document doc;
  doc.source = in.source();
  SkippedSiteValues() = {};
  pegtl::parse<cif::rules::file, Action, cif::Errors>(in, doc);
  cif::check_for_missing_values(doc);
  cif::check_for_duplicates(doc);
  return doc;
}

}  // namespace

// As gemmi's read_memory, with the loops' values reserved.
gemmi::cif::Document KxReadCifText(const std::string& text) { return ReadText<ReservingAction>(text); }

gemmi::cif::Document KxReadCifTextWithoutAtomSites(const std::string& text) {
  return ReadText<SiteSkippingAction>(text);
}

void KxKeepCifLoopRoom(cif::Document& doc) {
  std::vector<std::string>* largest = nullptr;
  for (cif::Block& block : doc.blocks)
    for (cif::Item& item : block.items)
      if (item.type == cif::ItemType::Loop && (!largest || item.loop.values.capacity() > largest->capacity()))
        largest = &item.loop.values;
  std::vector<std::string>& kept = KeptLoopRoom();
  if (!largest || largest->capacity() <= kept.capacity() ||
      largest->capacity() > kMaxKeptRoomBytes / sizeof(std::string))
    return;
  largest->clear();
  kept.swap(*largest);
}

void KxUseCifLoopRoom(std::vector<std::string>& values, size_t n) {
  std::vector<std::string>& kept = KeptLoopRoom();
  if (values.empty() && values.capacity() < n && kept.capacity() >= n) values.swap(kept);
  values.reserve(n);
}

}  // namespace KxChem
