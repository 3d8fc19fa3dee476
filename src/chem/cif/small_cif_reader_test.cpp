/*
 * Checks the reading of small-molecule CIF text from end to end, along with the helpers for
 * numbers, crystal systems and entry names. Most tests take a small builder that yields a readable
 * block, change a field or two, and turn it into text. That text goes through the reader while
 * stderr is captured, so that the molecule and the exact warnings can both be compared. The
 * builder's cell is a cube of side 10, which lets positions be worked out by hand: a fraction of
 * 0.1 is a length of 1.
 */
#include "chem/cif/small_cif_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "chem/cif/cif_items.h"
#include "chem/cif/cif_number.h"
#include "chem/cif/crystal_system.h"
#include "chem/cif/unit_cell_data.h"
#include "chem/io/mol_stream.h"
#include "chem/model/default_mol.h"
#include "chem/perception/components.h"
#include "system/iter_handle.h"
#include "system/string_format.h"

namespace KxChem {
namespace small_cif_reader_test {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// The three bits the reader looks at, 0x100, 0x10 and 0x20, are all set here. Further down, 0x4000
// has none of them and 0x4020 has only 0x20, the merging of duplicates.
constexpr unsigned kDefaultFlavor = 0x41FF;

// As it stands this is a readable block: C1 and O1 differ by 0.12 in x, which is 1.2 in length and
// short enough for one bond. A failure test that changes one field therefore fails for that field
// alone.
struct Toy {
  std::string cell[6] = {"10", "10", "10", "90", "90", "90"};
  // Held as raw CIF text, so setting it to an empty string removes the whole operator loop.
  std::string symmetry = "loop_\n_symmetry_equiv_pos_as_xyz\n'x, y, z'\n'-x, -y, -z'\n";
  std::string header = "_symmetry_cell_setting cubic\n_symmetry_space_group_name_H-M 'P 1'\n";
  bool typeSymbols = true;
  bool occupancies = true;
  // label, type symbol, x, y, z, occupancy
  std::vector<std::vector<std::string>> sites = {{"C1", "C", "0.5", "0.5", "0.5", "1"},
                                                 {"O1", "O", "0.62", "0.5", "0.5", "1"}};

  // Each flag drops a column's tag and its values together. Dropping just one of them would leave
  // a number of values that does not fit the number of tags, and the parser would refuse the loop
  // before the intended case is reached.
  std::string Text() const {
    static const char* const tags[6] = {"_cell_length_a",   "_cell_length_b",  "_cell_length_c",
                                        "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
    std::string t = "data_toy\n" + header + symmetry;
    for (int i = 0; i < 6; ++i) t += std::string(tags[i]) + " " + cell[i] + "\n";
    // Without sites the loop heading goes too, so the reader meets a block that lacks the site
    // columns altogether.
    if (sites.empty()) return t;
    t += "loop_\n_atom_site_label\n";
    if (typeSymbols) t += "_atom_site_type_symbol\n";
    t += "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
    if (occupancies) t += "_atom_site_occupancy\n";
    // A row needs all six entries even when a column is switched off, since the occupancy is taken
    // from index 5 whatever the flags say.
    for (const auto& s : sites) {
      t += s[0];
      if (typeSymbols) t += " " + s[1];
      t += " " + s[2] + " " + s[3] + " " + s[4];
      if (occupancies) t += " " + s[5];
      t += "\n";
    }
    return t;
  }
};

struct Read {
  bool ok;
  KxDefaultMol mol;
  std::string err;
};

// The stream is never opened and so has no file name; the block text arrives as an argument. The
// capture wraps just the one call, so err holds what that read printed and nothing from the setup.
void ReadText(Read& r, const std::string& text, unsigned flavor = kDefaultFlavor, const char* block = "toy") {
  kxmolistream in;
  CaptureStderr();
  r.ok = KxReadSmallMoleculeCIF(in, r.mol, block, text, flavor);
  r.err = GetCapturedStderr();
}

// Names come in iteration order, so comparing the list shows both which sites survived the filters
// and how they are ordered.
std::vector<std::string> Names(const KxMolBase& mol) {
  std::vector<std::string> out;
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) out.push_back((*it)->GetName());
  return out;
}

// The buffer is sized by GetMaxAtomIdx and not by NumAtoms. The labels written to it are thrown
// away; the returned count is what the tests use.
unsigned Components(const KxMolBase& mol) {
  std::vector<unsigned> labels(mol.GetMaxAtomIdx());
  return KxLabelComponents(mol, labels.data());
}

TEST(SmallCifReader, NumbersAndCrystalSystems) {
  // A bracketed uncertainty is cut off, so "12.345(6)" reads as 12.345, but a bracket with no
  // digits before it fails. "1e999" is too large for a double and is refused like inf and nan.
  const struct {
    const char* text;
    bool ok;
    double value;
  } numbers[] = {{"12.345(6)", true, 12.345}, {"-0.0069(2)", true, -0.0069}, {"7", true, 7}, {"1.5 ", true, 1.5},
                 {"?", false, 0},         {".", false, 0},              {"", false, 0}, {"(3)", false, 0},
                 {"inf", false, 0},       {"nan", false, 0},            {"1e999", false, 0}, {"1x", false, 0}};
  for (const auto& n : numbers) {
    // Starting from 99 shows that a failed parse sets the value to 0 and does not leave the old
    // one in place.
    double v = 99;
    EXPECT_EQ(KxParseCifNumber(n.text, v), n.ok) << n.text;
    EXPECT_EQ(v, n.value) << n.text;
  }
  // This helper stops at the first character that does not fit, so "-3x" gives -3 and a leading
  // quote gives 0. Twenty digits are clamped to 2147483647, the largest 32-bit int.
  const struct {
    const char* text;
    int value;
  } integers[] = {{"14", 14}, {" +2", 2}, {"-3x", -3}, {"'14'", 0}, {"", 0}, {"99999999999999999999", 2147483647}};
  for (const auto& n : integers) EXPECT_EQ(KxLeadingCifInteger(n.text), n.value) << n.text;

  // A setting is enough without a number, in any letter case, and with "?" the number decides. The
  // rows sit at the edges of the ranges: 74 is the last orthorhombic group and 75 the first
  // tetragonal one, 167 the last trigonal and 168 the first hexagonal, and 231 is past the last
  // group.
  const struct {
    const char* setting;
    int number;
    const char* system;
  } systems[] = {{"TRICLINIC", 0, "Triclinic"}, {"rhombohedral", 0, "Rhombohedral"}, {"'triclinic'", 2, "Triclinic"},
                 {"?", 14, "Monoclinic"},       {"?", 74, "Orthorhombic"},          {"?", 75, "Tetragonal"},
                 {"?", 167, "Trigonal"},        {"?", 168, "Hexagonal"},            {"?", 230, "Cubic"},
                 {"?", 231, "?"},               {"nonsense", 0, "?"}};
  for (const auto& s : systems) EXPECT_EQ(KxNormalizeCrystalSystem(s.setting, s.number), s.system) << s.setting;
}

TEST(SmallCifReader, EntryNames) {
  const struct {
    const char* block;
    const char* file;
    const char* name;
  } cases[] = {{"CSD_CIF_ABCDEF", "", "ABCDEF"}, {"CSD_CIF_", "", "CSD_CIF_"},     {"I", "x.cif", "x"},
               {"I", "", ""},                    {"global", "/d.e/x.y.cif", "x"}, {"global", "noext", ""},
               {"I", ".hidden.cif", ""},          {"CSD_CIF_I", "q.cif", "q"},     {"ethyl98K", "x.cif", "ethyl98K"}};
  for (const auto& c : cases) EXPECT_EQ(KxSmallCifEntryName(c.block, c.file), c.name) << c.block << " " << c.file;

  // The file name comes from the stream: read from kx_x_<pid>.cif the block I is called kx_x_<pid>.
  const std::string stem = "kx_x_" + std::to_string(getpid());
  // The process id in the name keeps test runs at the same time from writing to one another's
  // file.
  const std::string path = testing::TempDir() + stem + ".cif";
  const std::string text = Toy().Text();
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  kxmolistream in;
  ASSERT_TRUE(in.open(path.c_str()));
  KxDefaultMol mol;
  // The reader is handed the text and asks the open stream only for its file name, so the name is
  // what this part tests.
  ASSERT_TRUE(KxReadSmallMoleculeCIF(in, mol, "I", text, kDefaultFlavor));
  EXPECT_EQ(mol.GetTitle(), stem);
  std::remove(path.c_str());
  Read fromString;
  ReadText(fromString, text, kDefaultFlavor, "I");
  ASSERT_TRUE(fromString.ok) << fromString.err;
  EXPECT_STREQ(fromString.mol.GetTitle(), "");
}

TEST(SmallCifReader, UnitCellDataOnTheMolecule) {
  Toy toy;
  toy.header += "_symmetry_Int_Tables_number 2\n_space_group_name_Hall '-P 1'\n_cell_volume 1000.0(3)\n"
                "_chemical_name_common\n;\nwater\n;\n";
  Read r;
  ReadText(r, toy.Text());
  ASSERT_TRUE(r.ok) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.mol.GetDimension(), 3u);
  EXPECT_STREQ(r.mol.GetTitle(), "toy");
  EXPECT_EQ(r.mol.NumAtoms(), 2u);
  EXPECT_EQ(r.mol.NumBonds(), 1u);
  const KxMolBase& m = r.mol;
  // The stated setting wins over the number: group 2 on its own would give Triclinic.
  EXPECT_EQ(m.GetData<std::string>("SymmetryCellSetting"), "Cubic");
  // Space group symbols keep the quotes they had in the file, while the operators checked below
  // lose theirs.
  EXPECT_EQ(m.GetData<std::string>("SpaceGroupNameHM"), "'P 1'");
  EXPECT_EQ(m.GetData<std::string>("SpaceGroupNameHall"), "'-P 1'");
  EXPECT_EQ(m.GetData<int>("SpaceGroupNumber"), 2);
  const auto& cell = m.GetData<std::vector<double>>("ABCAlphaBetaGamma");
  ASSERT_EQ(cell.size(), 6u);
  EXPECT_EQ(cell[0], 10);
  // Angles are stored in radians, so the 90 degrees of the text come back as pi/2, while the
  // lengths stay as given.
  EXPECT_EQ(cell[3], 1.5707963267948966);
  EXPECT_EQ(m.GetData<int>("VecOfSymmopStrings::VecSize"), 2);
  EXPECT_EQ(m.GetData<std::string>("VecOfSymmopStrings::VecElement 0"), "x, y, z");
  EXPECT_EQ(m.GetData<std::string>("VecOfSymmopStrings::VecElement 1"), "-x, -y, -z");
  EXPECT_EQ(m.GetData<int>("ExtraCifFields::VecSize"), 2);
  // An extra field is stored as its tag, two colons and the raw value, so a text field keeps its
  // semicolons and line feeds. The common name comes first although the file gives the volume
  // first: the order is not that of the file.
  EXPECT_EQ(m.GetData<std::string>("ExtraCifFields::VecElement 0"), "_chemical_name_common::;\nwater\n;");
  EXPECT_EQ(m.GetData<std::string>("ExtraCifFields::VecElement 1"), "_cell_volume::1000.0(3)");
  double p[3];
  KxSystem::KxIter<KxAtomBase> it(m.GetAtoms());
  m.GetAtomCoords(*it, p);
  // Half of a side of 10 is 5.
  EXPECT_NEAR(p[0], 5, 1e-5);
  EXPECT_EQ((*it)->GetAtomicNum(), 6u);

  // The record read back from the molecule is the one stored.
  const KxUnitCellInfo back(m);
  EXPECT_TRUE(back.valid);
  EXPECT_EQ(back.name, "toy");
  EXPECT_EQ(back.cellParameters, cell);
  EXPECT_EQ(back.extraFields.size(), 2u);

  // A store refused by an entry of another type fails the conversion.
  KxDefaultMol typed;
  // The reader stores this entry as an int, so a double already held under the same name makes the
  // store fail.
  typed.SetData<double>("SpaceGroupNumber", 1.0);
  kxmolistream in;
  CaptureStderr();
  EXPECT_FALSE(KxReadSmallMoleculeCIF(in, typed, "toy", toy.Text(), kDefaultFlavor));
  EXPECT_EQ(GetCapturedStderr(), "Warning: data type mismatch found when using generic data\n");
}

TEST(SmallCifReader, SymmetryLookups) {
  // Operators from the second block when the first has none; quotes removed, blanks kept; a
  // huge number reads 0; the other loop name.
  const std::string cell =
      "_cell_length_a 5\n_cell_length_b 5\n_cell_length_c 5\n_cell_angle_alpha 90\n_cell_angle_beta 90\n"
      "_cell_angle_gamma 90\n";
  const std::string sites = "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                            "Na1 0 0 0\n";
  Read r;
  // The cell and the site stand in block a, the operators in block b. The number 194 is also found
  // in b, and because no setting is stated anywhere it is what yields Hexagonal.
  ReadText(r, "data_a\n_symmetry_Int_Tables_number 99999999999999\n" + cell + sites +
                  "data_b\n_space_group_IT_number 194\nloop_\n_space_group_symop_operation_xyz\n'x,y,z'\n-x,-y,z\n");
  ASSERT_TRUE(r.ok) << r.err;
  EXPECT_EQ(r.mol.GetData<int>("SpaceGroupNumber"), 194);
  EXPECT_EQ(r.mol.GetData<std::string>("SymmetryCellSetting"), "Hexagonal");
  EXPECT_EQ(r.mol.GetData<std::string>("VecOfSymmopStrings::VecElement 1"), "-x,-y,z");
  Read huge;
  // Here the operators stand beside the oversized number. The lookup gives 0 for it, not the
  // clamped value that KxLeadingCifInteger would return, and without a setting or a number the
  // system is "?".
  ReadText(huge, "data_a\n_symmetry_Int_Tables_number 99999999999999\n" + cell + sites +
                     "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n");
  ASSERT_TRUE(huge.ok) << huge.err;
  EXPECT_EQ(huge.mol.GetData<int>("SpaceGroupNumber"), 0);
  EXPECT_EQ(huge.mol.GetData<std::string>("SymmetryCellSetting"), "?");

  // A space group named and no operators listed: the group's operators from gemmi's table, the
  // Hall symbol before the Hermann-Mauguin one.
  const struct {
    const char* header;
    std::vector<std::string> operators;
  } named[] = {
      {"_symmetry_space_group_name_H-M 'P 1'\n", {"x,y,z"}},
      {"_symmetry_space_group_name_H-M P-1\n", {"x,y,z", "-x,-y,-z"}},
      {"_space_group_name_H-M_alt 'P 21/c'\n", {"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2"}},
      {"_symmetry_space_group_name_H-M 'Q 9'\n_space_group_name_Hall '-P 2ybc'\n",
       {"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2"}},
      {"_symmetry_space_group_name_H-M 'C 2'\n", {"x,y,z", "-x,y,-z", "x+1/2,y+1/2,z", "-x+1/2,y+1/2,-z"}},
      // A rhombohedral cell (all angles 80 degrees) takes the rhombohedral setting.
      {"_symmetry_space_group_name_H-M 'R 3'\n", {"x,y,z", "z,x,y", "y,z,x"}},
  };
  for (const auto& c : named) {
    Toy t;
    // With the operator loop gone, the operators can come only from the group named in the header.
    // 'Q 9' is not a known symbol, so that row depends on its Hall symbol and ends with the same
    // four operators as P 21/c.
    t.symmetry = "";
    t.header = c.header;
    if (std::string(c.header).find("R 3") != std::string::npos) t.cell[3] = t.cell[4] = t.cell[5] = "80";
    Read g;
    ReadText(g, t.Text());
    ASSERT_TRUE(g.ok) << c.header << g.err;
    EXPECT_EQ(g.err, "") << c.header;
    std::vector<std::string> ops;
    for (int i = 0; i < g.mol.GetData<int>("VecOfSymmopStrings::VecSize"); ++i)
      ops.push_back(g.mol.GetData<std::string>("VecOfSymmopStrings::VecElement " + std::to_string(i)));
    EXPECT_EQ(ops, c.operators) << c.header;
    // Even a group of four operators leaves the two listed atoms, because no symmetry copies are
    // made.
    EXPECT_EQ(g.mol.NumAtoms(), 2u) << c.header;
  }

  // Lookups through gemmi are case-insensitive.
  gemmi::cif::Document doc = KxReadCifText("data_x\n_CELL_LENGTH_A 1\nloop_\n_Atom_Site_Label\nC1\nC2\n");
  ASSERT_TRUE(KxCifItem(doc.blocks[0], "_cell_length_a"));
  EXPECT_EQ(KxCifColumn(doc.blocks[0], "_atom_site_label"), (std::vector<std::string>{"C1", "C2"}));
  // A tag given as a single item, outside a loop, is returned as a column of one value.
  EXPECT_EQ(KxCifColumn(doc.blocks[0], "_cell_length_a"), (std::vector<std::string>{"1"}));
}

TEST(SmallCifReader, Failures) {
  // The index follows the order a, b, c, alpha, beta, gamma, so withCell(4, ...) changes beta.
  const auto withCell = [](int i, const char* v) {
    Toy t;
    t.cell[i] = v;
    return t.Text();
  };
  Toy noGroup;
  noGroup.symmetry = "";
  noGroup.header = "_symmetry_cell_setting cubic\n";
  Toy unknownGroup = noGroup;
  // Both symbols are unknown, so neither the Hall lookup nor the Hermann-Mauguin one can supply
  // operators, and the warning quotes both.
  unknownGroup.header += "_symmetry_space_group_name_H-M 'Q 9'\n_space_group_name_Hall 'x y z'\n";
  Toy noGroupNoSites = noGroup;
  // Missing symmetry is reported only for a block with a cell and a column of x values, so without
  // sites the same failure is silent.
  noGroupNoSites.sites.clear();
  Toy noSites;
  noSites.sites.clear();
  Toy mismatched;
  mismatched.typeSymbols = false;
  mismatched.sites = {{"C1", "", "0.5", "0.5", "0.5", "1"}, {"C2", "", "0.6", "?", "0.5", "1"}};
  Toy badLabel;
  // Without type symbols the element has to come from the label. "1C" starts with a digit and
  // "CAL1" with three letters, and neither can be converted.
  badLabel.typeSymbols = false;
  badLabel.sites = {{"C1", "", "0.5", "0.5", "0.5", "1"}, {"1C", "", "0.6", "0.5", "0.5", "1"}};
  Toy threeLetters = badLabel;
  threeLetters.sites[1][0] = "CAL1";
  Toy badOccupancy;
  badOccupancy.sites[1][5] = ".";
  Toy overOccupied;
  overOccupied.sites[1][5] = "1.5";
  Toy infinite;
  infinite.sites[0][2] = "inf";
  Toy twice;
  // The copy sits exactly on O1. It is refused only when merging is off, which is why its case
  // uses flavour 0x4000.
  twice.sites.push_back(twice.sites[1]);
  Toy nearby;
  // O2 is 0.02 of the cell from O1, a length of 0.2. That is too far to be merged quietly as the
  // same site and too close to be another atom.
  nearby.sites.push_back({"O2", "O", "0.64", "0.5", "0.5", "1"});
  Toy loneHydrogen;
  // H1 is 0.2 of the cell from C1 along y, a length of 2, and farther still from O1, so it finds
  // no partner to bond to.
  loneHydrogen.sites.push_back({"H1", "H", "0.5", "0.7", "0.5", "1"});
  Toy farApart;  // two fragments, one of them beyond any int lattice translation
  farApart.sites.push_back({"N1", "N", "0.5", "0.5", "1e12", "1"});
  const struct {
    const char* what;
    std::string text;
    unsigned flavor;
    // In order; none at all when empty. A text that ends in a line feed gets the handler's own
    // line feed after it.
    std::vector<const char*> warnings;
  } cases[] = {
      {"length ?", withCell(0, "?"), kDefaultFlavor, {"Warning: bad _cell_length_a string: ?\n"}},
      {"negative length", withCell(1, "-1"), kDefaultFlavor,
       {"Warning: unit cell sides a,b,c (10.000000 -1.000000 10.000000) are out of range\n"}},
      {"beta 180.5", withCell(4, "180.5"), kDefaultFlavor,
       {"Warning: unit cell angle beta ( 180.500000 ) out of range\n"}},
      {"gamma bad", withCell(5, "x"), kDefaultFlavor, {"Warning: bad _cell_angle_gamma string: x\n"}},
      {"beta 180 passes the range, fails the record", withCell(4, "180"), kDefaultFlavor, {}},
      {"length 0", withCell(2, "0"), kDefaultFlavor, {}},
      {"no operators, no space group", noGroup.Text(), kDefaultFlavor,
       {"Warning: CIF block toy lists no symmetry operators and names no space group: it is not read.\n"}},
      {"no operators, unknown space group", unknownGroup.Text(), kDefaultFlavor,
       {"Warning: CIF block toy lists no symmetry operators, and its space group ('Q 9', Hall 'x y z') is not one "
        "gemmi's table knows: it is not read.\n"}},
      {"no operators, no space group, no sites", noGroupNoSites.Text(), kDefaultFlavor, {}},
      {"no atom sites", noSites.Text(), kDefaultFlavor, {}},
      {"bad y", mismatched.Text(), kDefaultFlavor, {"Warning: Bad Fractional Y Coords: ?\n"}},
      {"infinite x", infinite.Text(), kDefaultFlavor, {"Warning: Bad Fractional X Coords: inf\n"}},
      {"label 1C", badLabel.Text(), kDefaultFlavor, {"Warning: can't convert label 1C to atom element\n"}},
      {"label CAL1", threeLetters.Text(), kDefaultFlavor, {"Warning: can't convert label CAL1 to atom element\n"}},
      {"occupancy .", badOccupancy.Text(), kDefaultFlavor, {"Warning: Bad _atom_site_occupancy string: .\n"}},
      {"occupancy 1.5", overOccupied.Text(), kDefaultFlavor,
       {"Warning: unable to correctly handle an occupancy!-- not a fraction\n",
        "Warning: occupancy for site O1 element: O; frac coords: (0.62, 0.5, 0.5) given as 1.5\n"}},
      {"site twice without merging", twice.Text(), 0x4000,
       {"Warning: atom site has a pbc image!\n",
        "Warning: test site: O1 element: O; frac coords: (0.62, 0.5, 0.5) occupancy: 1\n"
        "image site: O1 element: O; frac coords: (0.62, 0.5, 0.5) occupancy: 1\n\n"}},
      {"near collision while merging", nearby.Text(), kDefaultFlavor,
       {"Warning: FindCifFileAtomSiteInVecOfCifFileAtomSites: near collision\n",
        "Warning: atoms involved: O2 element: O; frac coords: (0.64, 0.5, 0.5) occupancy: 1\n"
        " matches: O1 element: O; frac coords: (0.62, 0.5, 0.5) occupancy: 1\n\n"}},
      {"near collision without merging", nearby.Text(), 0x4000,
       {"Warning: FindCifFileAtomSiteInVecOfCifFileAtomSites: near collision\n"}},
      {"lone hydrogen", loneHydrogen.Text(), kDefaultFlavor,
       {"Warning: hydrogen atom site not uniquely bonded!\n",
        "Warning: site 2: H1 element: H; frac coords: (0.5, 0.7, 0.5) occupancy: 1 is not bonded to anything\n\n"}},
      {"huge coordinates", farApart.Text(), kDefaultFlavor,
       {"Warning: KxGetAllLatticeTranslatesOfABoxWithinCutoffAboutCentralBox: more than 1000000 lattice "
        "translations (a tiny cell or huge coordinates)\n",
        "Warning: KxGetAllLatticeTranslatesOfABoxWithinCutoffAboutCentralBox failed!\n",
        "Warning: GetCombinedMolFromCentralMolAndMolToBeTranslated failed!\n",
        "Warning: GetCombinedMolFromCentralMolAndOneFragmentFromVecOfFragmentMols failed!\n"}},
      {"syntax", "data_x\nloop_\n_a\n_b\n1\n", kDefaultFlavor,
       {"Warning: Failed to parse CIF file, file is potentially incomplete or corrupted: string:2:1: Wrong "
        "number of values in the loop\n"}},
      {"duplicate tag", "data_x\n_a 1\n_a 2\n", kDefaultFlavor,
       {"Warning: Failed to parse CIF file, file is potentially incomplete or corrupted: string:3 in data_x: "
        "duplicate tag _a\n"}},
  };
  for (const auto& c : cases) {
    Read r;
    ReadText(r, c.text, c.flavor);
    EXPECT_FALSE(r.ok) << c.what;
    std::string expected;
    // The warnings are joined and compared as one string, so a missing, extra or reordered one
    // fails the case. An empty list demands silence.
    for (const char* w : c.warnings) expected += w;
    EXPECT_EQ(r.err, expected) << c.what;
  }

  // No block with a cell: true, the molecule untouched.
  Read global;
  // The reader returns before it builds an entry, so not even the title or the cell data is set.
  ReadText(global, "data_global\n_journal_year 2003\n", kDefaultFlavor, "global");
  EXPECT_TRUE(global.ok);
  EXPECT_EQ(global.mol.NumAtoms(), 0u);
  EXPECT_FALSE(global.mol.HasData("SymmetryCellSetting"));
  EXPECT_EQ(global.err, "");

  // More kept sites than the pairwise checks take.
  Toy crowd;
  crowd.sites.clear();
  // The loop includes 10000 and so makes 10001 sites, one over the limit. They are only 0.001
  // apart in length, yet the count is the one thing reported.
  for (int i = 0; i <= 10000; ++i)
    crowd.sites.push_back({"Na" + std::to_string(i), "Na", KxSystem::KxStringPrintf("%g", i * 1e-4), "0", "0", "1"});
  Read many;
  ReadText(many, crowd.Text());
  EXPECT_FALSE(many.ok);
  EXPECT_EQ(many.err, "Warning: too many atom sites: 10001 (at most 10000 are read)\n");
}

TEST(SmallCifReader, ElementsAndFilters) {
  Toy labels;
  labels.typeSymbols = false;
  // The letters before the first digit decide: C1A is carbon (6) and Cu1 is copper (29). OW1 is
  // not shortened to O; its two letters are no element, and the atom gets number 0.
  labels.sites = {{"C1A", "", "0.1", "0.1", "0.1", "1"}, {"Cu1", "", "0.3", "0.3", "0.3", "1"},
                  {"OW1", "", "0.5", "0.5", "0.5", "1"}, {"N12", "", "0.7", "0.7", "0.7", "1"},
                  {"Cl3", "", "0.9", "0.1", "0.5", "1"}};
  Read r;
  ReadText(r, labels.Text());
  ASSERT_TRUE(r.ok) << r.err;
  std::vector<unsigned> nums;
  for (KxSystem::KxIter<KxAtomBase> it(r.mol.GetAtoms()); it; ++it) nums.push_back((*it)->GetAtomicNum());
  EXPECT_EQ(nums, (std::vector<unsigned>{6, 29, 0, 7, 17}));

  // Type symbols, when the column is complete, are looked up unchanged: a charge suffix is unknown.
  Toy charged;
  charged.sites[1][1] = "O2-";
  Read c;
  ReadText(c, charged.Text());
  ASSERT_TRUE(c.ok) << c.err;
  EXPECT_EQ((*KxSystem::KxIter<KxAtomBase>(c.mol.GetAtoms()))->GetAtomicNum(), 6u);
  EXPECT_EQ(c.mol.NumBonds(), 0u);  // the second atom has atomic number 0 and no radius

  // The default flavour drops "?" labels and occupancies up to 0.55, and merges duplicates.
  Toy disorder;
  // C5? goes because of its label and C6 because of its occupancy of 0.5, while 0.56 is just
  // enough to keep C7. C1b at x = 1.5 is C1 one cell further on, and 0.005 in z is a length of
  // 0.05, so it merges into C1.
  disorder.sites = {{"C1", "C", "0.5", "0.5", "0.5", "1"},     {"C5?", "C", "0.5", "0.5", "0.65", "1"},
                    {"C6", "C", "0.2", "0.2", "0.2", "0.5"},   {"C7", "C", "0.2", "0.2", "0.35", "0.56"},
                    {"C1b", "C", "1.5", "0.5", "0.505", "1"}};
  Read d;
  ReadText(d, disorder.Text());
  ASSERT_TRUE(d.ok) << d.err;
  EXPECT_EQ(Names(d.mol), (std::vector<std::string>{"C1", "C7"}));
  Read kept;
  ReadText(kept, disorder.Text(), 0x4020);  // merging only
  ASSERT_TRUE(kept.ok) << kept.err;
  // With the other two filters off, only the duplicate C1b is gone.
  EXPECT_EQ(Names(kept.mol), (std::vector<std::string>{"C1", "C5?", "C6", "C7"}));

  // Without bit 0x20 the same site twice is an image; with it, it is read once.
  Toy twice;
  twice.sites.push_back(twice.sites[0]);
  Read merged;
  // Three sites go in and two atoms come out. With 0x4000 the failure test above sees a repeated
  // site refused.
  ReadText(merged, twice.Text(), 0x4020);
  ASSERT_TRUE(merged.ok) << merged.err;
  EXPECT_EQ(merged.mol.NumAtoms(), 2u);
}

TEST(SmallCifReader, WholeMoleculesAcrossCellFaces) {
  // Water with its hydrogens, the molecule straddling the face at x = 1.
  Toy water;
  // O1 and H1 are 9.04 apart inside the cell but 0.96 apart across the face, since 1.076 - 0.98 =
  // 0.096 of a side of 10. The second water lies wholly inside and needs no move.
  water.sites = {{"O1", "O", "0.98", "0.5", "0.5", "1"},
                 {"H1", "H", "0.076", "0.5", "0.5", "1"},
                 {"H2", "H", "0.956", "0.593", "0.5", "1"},
                 {"O2", "O", "0.5", "0.2", "0.2", "1"},
                 {"H3", "H", "0.596", "0.2", "0.2", "1"},
                 {"H4", "H", "0.476", "0.293", "0.2", "1"}};
  Read r;
  ReadText(r, water.Text());
  ASSERT_TRUE(r.ok) << r.err;
  EXPECT_EQ(r.mol.NumAtoms(), 6u);
  EXPECT_EQ(r.mol.NumBonds(), 4u);
  // Six atoms with four bonds in two components means that both waters are whole.
  EXPECT_EQ(Components(r.mol), 2u);
  std::map<std::string, double> x;
  for (KxSystem::KxIter<KxAtomBase> it(r.mol.GetAtoms()); it; ++it) {
    double p[3];
    r.mol.GetAtomCoords(*it, p);
    x[(*it)->GetName()] = p[0];
    // A hydrogen must have one neighbour and an oxygen two; a bond lost at the cell face would
    // lower both counts.
    EXPECT_EQ((*it)->GetDegree(), (*it)->GetAtomicNum() == 1 ? 1u : 2u) << (*it)->GetName();
  }
  EXPECT_NEAR(x["H1"], 10.76, 1e-4);  // moved one cell along the first axis
  // The oxygen stays at 0.98 of the side, so it is the hydrogen that was brought to it, from 0.76
  // to 10.76.
  EXPECT_NEAR(x["O1"], 9.8, 1e-4);
}

}  // namespace small_cif_reader_test
}  // namespace KxChem
