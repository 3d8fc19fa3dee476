// Test helpers: molfile lines in the fixed V2000 layout, and records read through a molecule
// stream with the messages they gave.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/default_mol.h"
#include "chem/model/model_test_util.h"

namespace KxChemTest {

using namespace KxChem;

struct AtomSpec {
  double x = 0, y = 0, z = 0;
  const char* symbol = "C";
  int massDiff = 0, charge = 0, parity = 0, hcount = 0, valence = 0, map = 0;
};

inline std::string MDLAtomLine(const AtomSpec& a) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%10.4f%10.4f%10.4f %-3s%2d%3d%3d%3d  0%3d  0  0  0%3d  0  0", a.x, a.y, a.z,
                a.symbol, a.massDiff, a.charge, a.parity, a.hcount, a.valence, a.map);
  return buf;
}

inline std::string MDLBondLine(int a, int b, int type, int stereo = 0) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%3d%3d%3d%3d", a, b, type, stereo);
  return buf;
}

inline std::string MDLCountsLine(size_t atoms, size_t bonds, int chiral = 0) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%3zu%3zu  0  0%3d  0  0  0  0  0999 V2000", atoms, bonds, chiral);
  return buf;
}

// A whole molfile: header lines, counts, atoms, bonds, extra property lines, "M  END".
inline std::string MolFile(const std::vector<AtomSpec>& atoms, const std::vector<std::string>& bonds,
                           const std::vector<std::string>& properties = {}, const char* title = "mol",
                           int chiral = 0, const char* program = "  kx      01012600002D") {
  std::string text = std::string(title) + "\n" + program + "\n\n" + MDLCountsLine(atoms.size(), bonds.size(), chiral) + "\n";
  for (const AtomSpec& a : atoms) text += MDLAtomLine(a) + "\n";
  for (const std::string& b : bonds) text += b + "\n";
  for (const std::string& p : properties) text += p + "\n";
  return text + "M  END\n";
}

// The lines of a text, each without its line feed.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

struct ReadResult {
  std::vector<std::unique_ptr<KxDefaultMol>> mols;
  std::string messages;
};

// Every molecule of the text in the format and input flavour, with what went to standard error.
inline ReadResult ReadMDLText(const std::string& text, unsigned format = KxFormat::SDF, unsigned flavor = 0x4000) {
  ReadResult r;
  kxmolistream in;
  EXPECT_TRUE(in.SetFormat(format));
  EXPECT_TRUE(in.SetFlavor(format, flavor));
  EXPECT_TRUE(in.openstring(text));
  testing::internal::CaptureStderr();
  for (;;) {
    auto mol = std::make_unique<KxDefaultMol>();
    if (!KxReadMolecule(in, *mol)) break;
    r.mols.push_back(std::move(mol));
  }
  r.messages = testing::internal::GetCapturedStderr();
  return r;
}

}  // namespace KxChemTest
