// Every mmCIF entry of python-biopython-doc's Tests/PDB parsed into CIF metadata and written
// again: python3-gemmi reads our text with the original block's categories, loop lengths and
// values (equal raw, or equal once both are cleaned), and the PDB header records made from
// 2XHE's block are the lines of gemmi's own make_pdb_headers().
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chem/cif/cif_block_data.h"
#include "chem/cif/cif_metadata.h"
#include "chem/cif/cif_pdb_header.h"
#include "chem/cif/cif_value.h"
#include "chem/model/mol_base.h"
#include "chem/model/mol_factory.h"
#include "platform/file_stream.h"
#include "platform/gzip_stream.h"
#include "system/iter_handle.h"
#include "system/tag_data.h"

namespace KxChem {
namespace cif_metadata_peers_test {

const std::string kPDBDir = "/usr/share/doc/python-biopython-doc/Tests/PDB/";
const char* const kEntries[] = {"1A7G.cif.gz", "1A8O.cif.gz", "1AS5.cif.gz", "1LCD.cif.gz", "1MOM_min.cif",
                                "1SSU_mod.cif", "2BEG.cif.gz", "2OFG.cif.gz", "2XHE.cif.gz", "3JQH.cif.gz",
                                "4CUP.cif.gz",  "4Q9R_min.cif", "4ZHL.cif.gz", "6WQA.cif.gz", "7CFN.cif.gz",
                                "7CFN_aligned.cif.gz"};

// Arguments: pairs of an original and our text, then "--headers" and the paths whose
// make_pdb_headers() lines are wanted. Per pair "F" and our path, then for both texts ("A"
// the original, "B" ours) one line per category with its rows and tags, and every value that
// differs raw between the two as "D" with the tag and row, then both values escaped.
const char kPeerScript[] = R"(
import sys
import gemmi
def esc(v):
    return v.replace('\\', '\\\\').replace('\n', '\\n').replace('\r', '\\r')
def categories(path):
    cats = {}
    for item in gemmi.cif.read(path)[0]:
        if item.pair is not None:
            tags, rows, values = [item.pair[0]], 1, [item.pair[1]]
        elif item.loop is not None:
            tags, rows, values = list(item.loop.tags), item.loop.length(), item.loop.values
        else:
            continue
        for i, tag in enumerate(tags):
            cat = cats.setdefault(tag[:tag.find('.') + 1], [rows, {}])
            cat[1][tag] = values[i::len(tags)]
    return cats
out = []
args = sys.argv[1:]
split = args.index('--headers')
for original, ours in zip(args[:split:2], args[1:split:2]):
    out.append('F ' + ours)
    a, b = categories(original), categories(ours)
    for side, cats in (('A', a), ('B', b)):
        for name, (rows, columns) in cats.items():
            out.append('%s %s %d %s' % (side, name, rows, ' '.join(columns)))
    for name, (rows, columns) in a.items():
        for tag, values in columns.items():
            mine = b.get(name, [0, {}])[1].get(tag, [])
            if mine != values:
                for r, (x, y) in enumerate(zip(values, mine)):
                    if x != y:
                        out.append('D %s %d %s' % (tag, r, esc(x)))
                        out.append('D ' + esc(y))
for path in args[split + 1:]:
    out.append('F ' + path)
    st = gemmi.make_structure_from_block(gemmi.cif.read(path)[0])
    out.extend('H ' + line for line in st.make_pdb_headers().splitlines())
out.append('')
sys.stdout.write('\n'.join(out))
)";

std::string ReadFile(const std::string& path) {
  KxPlatform::kxifstream file;
  if (!file.open(path.c_str())) return std::string();
  KxPlatform::kxigzstream gz(&file, false);
  std::string text, chunk;
  while (gz.read(chunk, 1 << 16) > 0) text += chunk;
  return text;
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    out += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
  }
  return out;
}

std::string Cleaned(const std::string& raw) {
  std::vector<std::string> values{raw};
  KxCleanCIFValues(values);
  return values[0];
}

// What the peer reports for one path: per side the category lines, the raw values that
// differ (where, the original, ours), and the header lines.
struct PeerReport {
  std::map<char, std::map<std::string, std::string>> categories;  // side, name: rows and tags
  struct Difference {
    std::string where, original, ours;
  };
  std::vector<Difference> differences;
  std::vector<std::string> headers;
};

std::map<std::string, PeerReport> Peers(const std::vector<std::string>& pairs, const std::vector<std::string>& headerPaths) {
  // One script per process: the tests of this file run side by side.
  const std::string script = testing::TempDir() + "kx_cif_metadata_peers_" + std::to_string(getpid()) + ".py";
  std::ofstream(script) << kPeerScript;
  std::string command = "/usr/bin/python3 " + script;
  for (const std::string& p : pairs) command += " " + p;
  command += " --headers";
  for (const std::string& p : headerPaths) command += " " + p;
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  char buf[1 << 16];
  for (size_t n; pipe && (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) output.append(buf, n);
  if (pipe) pclose(pipe);
  std::remove(script.c_str());

  std::map<std::string, PeerReport> reports;
  PeerReport* report = nullptr;
  bool original = true;
  for (size_t at = 0, end; at < output.size(); at = end + 1) {
    end = output.find('\n', at);
    if (end == std::string::npos) end = output.size();
    if (end - at < 2) continue;
    const char kind = output[at];
    const std::string rest = output.substr(at + 2, end - at - 2);
    if (kind == 'F') {
      report = &reports[rest];
    } else if (!report) {
      continue;
    } else if (kind == 'H') {
      report->headers.push_back(rest);
    } else if (kind == 'A' || kind == 'B') {
      const size_t blank = rest.find(' ');
      report->categories[kind][rest.substr(0, blank)] = rest.substr(blank + 1);
    } else if (kind == 'D' && original) {
      const size_t tag = rest.find(' '), row = rest.find(' ', tag + 1);
      report->differences.push_back({rest.substr(0, row), Unescape(rest.substr(row + 1)), ""});
      original = false;
    } else if (kind == 'D') {
      report->differences.back().ours = Unescape(rest);
      original = true;
    }
  }
  return reports;
}

TEST(KxCIFMetadataPeers, EntriesWrittenReadBackByGemmi) {
  std::vector<std::string> pairs, ours;
  for (const char* entry : kEntries) {
    const std::string path = kPDBDir + entry;
    const std::string text = ReadFile(path);
    ASSERT_FALSE(text.empty()) << path;
    KxCIFMetadata metadata;
    std::string name;
    ASSERT_TRUE(KxCIFMetadataParse(metadata, name, text, {})) << entry;
    EXPECT_FALSE(name.empty()) << entry;
    metadata.SetBlockName(name);
    ours.push_back(testing::TempDir() + "kx_ours_" + std::to_string(getpid()) + "_" + entry + ".cif");
    std::ofstream(ours.back(), std::ios::binary) << KxCIFMetadataWrite(metadata);
    pairs.push_back(path);
    pairs.push_back(ours.back());
  }
  std::map<std::string, PeerReport> reports = Peers(pairs, {});
  size_t differences = 0;
  for (const std::string& path : ours) {
    PeerReport& report = reports[path];
    ASSERT_GT(report.categories['A'].size(), 0u) << path;
    EXPECT_EQ(report.categories['B'], report.categories['A']) << path;
    for (const PeerReport::Difference& d : report.differences)
      EXPECT_EQ(Cleaned(d.ours), Cleaned(d.original)) << path << " " << d.where;
    differences += report.differences.size();
    std::remove(path.c_str());
  }
  EXPECT_GT(differences, 0u);  // long quoted values became text fields, so cleaning was asked
}

TEST(KxCIFMetadataPeers, PDBHeaderOf2XHEIsGemmis) {
  const std::string path = kPDBDir + "2XHE.cif.gz";
  const std::string text = ReadFile(path);
  const std::vector<std::string> want = Peers({}, {path})[path].headers;
  ASSERT_GT(want.size(), 50u);
  std::unique_ptr<KxMolBase> mol(KxCreateMol(1));
  KxAddPDBData(*mol, "HEADER", "kept");
  KxSetCIFBlockData(*mol, text);
  ASSERT_TRUE(KxCIFDataToPDBHeader(*mol));
  std::vector<std::string> got;
  for (KxSystem::KxIter<KxSDDataPair> it(KxGetPDBDataPairs(*mol)); it; ++it) {
    EXPECT_EQ(it->name.size(), 6u) << it->name;
    got.push_back(it->name + it->value);
  }
  ASSERT_EQ(got.front(), "HEADERkept");  // pairs already there stay
  got.erase(got.begin());
  EXPECT_EQ(got, want);

  // The block as our metadata writes it gives the same records.
  KxCIFMetadata metadata;
  std::string name;
  ASSERT_TRUE(KxCIFMetadataParse(metadata, name, text, {}));
  metadata.SetBlockName(name);
  std::unique_ptr<KxMolBase> again(KxCreateMol(1));
  KxSetCIFBlockData(*again, KxCIFMetadataWrite(metadata));
  ASSERT_TRUE(KxCIFDataToPDBHeader(*again));
  got.clear();
  for (KxSystem::KxIter<KxSDDataPair> it(KxGetPDBDataPairs(*again)); it; ++it) got.push_back(it->name + it->value);
  EXPECT_EQ(got, want);
}

TEST(KxCIFMetadataPeers, TextWithoutABlockIsRefused) {
  const std::string text = ReadFile(kPDBDir + "a_structure.cif.gz");
  ASSERT_FALSE(text.empty());
  KxCIFMetadata metadata;
  std::string name;
  EXPECT_FALSE(KxCIFMetadataParse(metadata, name, text, {}));
}

}  // namespace cif_metadata_peers_test
}  // namespace KxChem
