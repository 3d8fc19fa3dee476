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

// The loops whose values the macromolecular writer replaces: their place and tags are all it
// needs of a stored block.
bool IsAtomSiteLoop(const cif::Item& item) {
  const std::string& tag = item.loop.tags.front();
  return tag.compare(0, 11, "_atom_site.") == 0 || tag.compare(0, 21, "_atom_site_anisotrop.") == 0;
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
// misses still grows as before. Atom sites get room for the columns the writer gives them,
// which costs no page until used: the room kept after the read then takes the entry written.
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
      const bool sites = item.loop.tags.front().compare(0, 11, "_atom_site.") == 0;
      const size_t columns = sites ? std::max(item.loop.tags.size(), kKxWrittenAtomSiteColumns) : item.loop.tags.size();
      const size_t room = std::min(lines * columns, bytes / 2 + 1);
      std::vector<std::string>& kept = KeptLoopRoom();
      if (room > kept.capacity() / 2 && room <= kept.capacity()) values.swap(kept);
      values.reserve(room);
    }
    values.emplace_back(in.string());
  }
};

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

// The values of the simplest kinds from p on, each with the white space and comments the
// grammar takes after it: unquoted values of ordinary characters and quoted ones on one line.
// Stops before anything else, or a value the grammar would refuse; the grammar takes over
// there. Counts the values and the line ends passed, and notes where the last line began.
struct PlainValues {
  const char* end;   // where the grammar goes on
  size_t count = 0;
  size_t lineEnds = 0;
  const char* lineStart = nullptr;  // after the last line end passed
};

PlainValues SkipPlainValues(const char* p, const char* const end) {
  PlainValues run{p};
  while (p != end) {
    const char* q = p;
    if (cif::char_table(*q) == 1) {
      while (q != end && cif::char_table(*q) == 1) ++q;
      if (q == end || cif::char_table(*q) != 2) break;
    } else if (*q == '\'' || *q == '"') {
      const char quote = *q++;
      // Closed by the quote before white space, a comment or the end of the text.
      while (q != end && *q != '\n' &&
             !(*q == quote && (q + 1 == end || q[1] == ' ' || q[1] == '\n' || q[1] == '\r' || q[1] == '\t' ||
                               q[1] == '#')))
        ++q;
      if (q == end || *q == '\n') break;
      ++q;
    } else {
      break;
    }
    while (q != end) {
      if (*q == '\n') {
        run.lineStart = ++q;
        ++run.lineEnds;
      } else if (cif::char_table(*q) == 2) {
        ++q;
      } else if (*q == '#') {
        const char* eol = static_cast<const char*>(std::memchr(q, '\n', static_cast<size_t>(end - q)));
        if (!eol) {
          q = end;
          break;
        }
        run.lineStart = q = eol + 1;
        ++run.lineEnds;
      } else {
        break;
      }
    }
    p = run.end = q;
    ++run.count;
  }
  return run;
}

// The values of a loop: those of an atom-site loop, which are only counted, are passed over
// here as long as they are of the simplest kinds (nearly every value of a real file), since
// the grammar's matching costs most of a writer's reading of a stored block. The input's
// position moves on as the grammar's own steps would move it.
using LoopValues = pegtl::plus<pegtl::seq<cif::rules::loop_value, cif::rules::ws_or_eof, pegtl::discard>>;

template <>
struct SiteSkippingAction<LoopValues> : cif::Action<LoopValues> {
  template <typename Rule, pegtl::apply_mode A, pegtl::rewind_mode M, template <typename...> class Action,
            template <typename...> class Control, typename Input>
  static bool match(Input& in, cif::Document& out) {
    const cif::Item& item = out.items_->back();
    if (!IsAtomSiteLoop(item)) return pegtl::match<Rule, A, M, Action, Control>(in, out);
    const PlainValues run = SkipPlainValues(in.current(), in.end());
    if (run.count == 0) return pegtl::match<Rule, A, M, Action, Control>(in, out);
    SkippedValues& skipped = SkippedSiteValues();
    if (skipped.loop != &item) skipped = {&item, 0};
    skipped.count += run.count;
    auto& at = in.iterator();
    at.byte += static_cast<size_t>(run.end - at.data);
    at.column = run.lineEnds != 0 ? static_cast<size_t>(run.end - run.lineStart) + 1
                                  : at.column + static_cast<size_t>(run.end - at.data);
    at.line += run.lineEnds;
    at.data = run.end;
    using Rest = pegtl::star<pegtl::seq<cif::rules::loop_value, cif::rules::ws_or_eof, pegtl::discard>>;
    return pegtl::match<Rest, A, M, Action, Control>(in, out);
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
