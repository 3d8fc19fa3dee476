// The one source that instantiates gemmi's CIF grammar.
#include <gemmi/cif.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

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
      values.reserve(std::min(lines * item.loop.tags.size(), bytes / 2 + 1));
    }
    values.emplace_back(in.string());
  }
};

// The atom-site loop being parsed, whose values are taken from the text itself: counted for a
// writer that replaces them, or, for a reader, kept as views into the text (views is then set).
struct SiteLoop {
  const cif::Item* loop = nullptr;
  size_t count = 0;
  std::vector<std::string_view>* views = nullptr;
  const char* textEnd = nullptr;  // with views

  void Add(const char* begin, const char* end) {
    if (!views) {
      ++count;
      return;
    }
    if (count == 0) {
      first = begin;
    } else if (count == loop->loop.tags.size()) {
      ReserveFrom(begin);
    }
    ++count;
    views->emplace_back(begin, static_cast<size_t>(end - begin));
  }

 private:
  const char* first = nullptr;

  // Room for as many rows as the rest of the text holds if they are as long as the first one,
  // and a tenth more: grown by doubling, the views of a large loop would be copied and their
  // pages touched anew at each step, which on the first read of a process costs as much as
  // parsing them.
  void ReserveFrom(const char* secondRow) {
    const size_t rowBytes = static_cast<size_t>(secondRow - first) + 1;
    const size_t rows = static_cast<size_t>(textEnd - secondRow) / rowBytes;
    views->reserve(count + (rows + rows / 10 + 1) * count);
  }
};

SiteLoop& CurrentSiteLoop() {
  thread_local SiteLoop loop;
  return loop;
}

// Where a reading with views puts the loops it takes (views null for a writer's reading), and
// the end of its text.
struct ViewsOut {
  std::vector<KxCifLoopViews>* views = nullptr;
  const char* textEnd = nullptr;
};

ViewsOut& SiteViewsOut() {
  thread_local ViewsOut out;
  return out;
}

// The loop of item, whose values the text gives from here on: a reader keeps views only of
// the loops of the first block whose tags all name one of the two categories, which are the
// loops its lookups find.
SiteLoop& SiteLoopOf(const cif::Item& item, const cif::Document& out) {
  SiteLoop& loop = CurrentSiteLoop();
  if (loop.loop == &item) return loop;
  loop = SiteLoop();
  loop.loop = &item;
  std::vector<KxCifLoopViews>* views = SiteViewsOut().views;
  if (!views || out.blocks.size() != 1 || out.items_ != &out.blocks.front().items) return loop;
  const std::string& first = item.loop.tags.front();
  const size_t prefix = first.compare(0, 11, "_atom_site.") == 0 ? 11 : 21;
  for (const std::string& tag : item.loop.tags)
    if (tag.compare(0, prefix, first, 0, prefix) != 0) return loop;
  views->push_back({static_cast<size_t>(&item - out.items_->data()), {}});
  loop.views = &views->back().values;
  loop.textEnd = SiteViewsOut().textEnd;
  return loop;
}

// Whether the loop's values are the text's: a writer's reading takes every atom-site loop, a
// reader's only those it keeps views of.
bool TakesSiteValues(const cif::Item& item, const cif::Document& out) {
  return IsAtomSiteLoop(item) && (!SiteViewsOut().views || SiteLoopOf(item, out).views);
}

template <class Rule>
struct SiteValuesAction : ReservingAction<Rule> {};

template <>
struct SiteValuesAction<cif::rules::loop_value> {
  template <typename Input>
  static void apply(const Input& in, cif::Document& out) {
    const cif::Item& item = out.items_->back();
    if (!TakesSiteValues(item, out)) return ReservingAction<cif::rules::loop_value>::apply(in, out);
    SiteLoopOf(item, out).Add(in.begin(), in.end());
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

template <class OnValue>
PlainValues SkipPlainValues(const char* p, const char* const end, OnValue&& onValue) {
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
    onValue(p, q);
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

// The values of a loop: those of an atom-site loop, which are only counted or viewed, are
// passed over here as long as they are of the simplest kinds (nearly every value of a real
// file), since the grammar's matching costs most of a writer's reading of a stored block and
// most of a reader's parse. The input's position moves on as the grammar's own steps would
// move it.
using LoopValues = pegtl::plus<pegtl::seq<cif::rules::loop_value, cif::rules::ws_or_eof, pegtl::discard>>;

template <>
struct SiteValuesAction<LoopValues> : cif::Action<LoopValues> {
  template <typename Rule, pegtl::apply_mode A, pegtl::rewind_mode M, template <typename...> class Action,
            template <typename...> class Control, typename Input>
  static bool match(Input& in, cif::Document& out) {
    const cif::Item& item = out.items_->back();
    if (!TakesSiteValues(item, out)) return pegtl::match<Rule, A, M, Action, Control>(in, out);
    SiteLoop& loop = SiteLoopOf(item, out);
    const PlainValues run =
        SkipPlainValues(in.current(), in.end(), [&loop](const char* b, const char* e) { loop.Add(b, e); });
    if (run.count == 0) return pegtl::match<Rule, A, M, Action, Control>(in, out);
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
struct SiteValuesAction<cif::rules::loop> {
  template <typename Input>
  static void apply(const Input& in, cif::Document& out) {
    const cif::Item& item = out.items_->back();
    SiteLoop& loop = CurrentSiteLoop();
    const size_t values = item.loop.values.size() + (loop.loop == &item ? loop.count : 0);
    loop = {};
    if (values % item.loop.tags.size() != 0) throw pegtl::parse_error("Wrong number of values in the loop", in);
  }
};

template <template <class> class Action>
cif::Document ReadText(const std::string& text, std::vector<KxCifLoopViews>* views = nullptr) {
  pegtl::memory_input<> in(text.data(), text.size(), "string");
  cif::Document doc;
  doc.source = in.source();
  CurrentSiteLoop() = {};
  SiteViewsOut() = {views, text.data() + text.size()};
  struct Reset {
    ~Reset() {
      CurrentSiteLoop() = {};
      SiteViewsOut() = {};
    }
  } reset;
  pegtl::parse<cif::rules::file, Action, cif::Errors>(in, doc);
  cif::check_for_missing_values(doc);
  cif::check_for_duplicates(doc);
  return doc;
}

}  // namespace

// As gemmi's read_memory, with the loops' values reserved.
gemmi::cif::Document KxReadCifText(const std::string& text) { return ReadText<ReservingAction>(text); }

gemmi::cif::Document KxReadCifTextWithoutAtomSites(const std::string& text) {
  return ReadText<SiteValuesAction>(text);
}

gemmi::cif::Document KxReadCifTextWithSiteViews(const std::string& text, std::vector<KxCifLoopViews>& sites) {
  sites.clear();
  return ReadText<SiteValuesAction>(text, &sites);
}

}  // namespace KxChem
