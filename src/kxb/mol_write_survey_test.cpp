#include "kxb/mol_write_survey.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "chem/model/mcmol_base.h"
#include "chem/model/mini_mol.h"
#include "chem/model/mol_factory.h"
#include "chem/perception/residue.h"
#include "chem/perception/residue_atom.h"
#include "kxb/mol_attribute_records_test_util.h"

namespace KxSystem {
namespace mol_write_survey_test {

using namespace mol_records_test;

struct Held {
  KxAtomAttribute attribute;
  std::function<void(KxAtomBase&)> set;
};

const std::vector<Held>& Attributes() {
  static const std::vector<Held> all = {
      {kKxAtomNames, [](KxAtomBase& a) { a.SetName("O1"); }},
      {kKxAtomTypes, [](KxAtomBase& a) { a.SetType("O.3"); }},
      {kKxAtomIntTypes, [](KxAtomBase& a) { a.SetIntType(-2); }},
      {kKxAtomPartialCharges, [](KxAtomBase& a) { a.SetPartialCharge(-0.25); }},
      {kKxAtomRadii, [](KxAtomBase& a) { a.SetRadius(1.5); }},
      {kKxAtomResidues, [](KxAtomBase& a) { KxChem::KxAtomSetResidue(a, KxChem::KxResidue()); }},
  };
  return all;
}

// Answers for every attribute, in the order of Attributes().
std::vector<bool> Answers(const KxMolBase& mol) {
  std::vector<bool> held;
  for (const Held& h : Attributes()) held.push_back(KxMolAtomsHold(mol, h.attribute));
  return held;
}

// The one atom holding an attribute is the last: the walk must not stop at the first attribute
// it finds, nor let one attribute answer for another, in a survey or without one.
TEST(MolWriteSurvey, EachAttributeFoundOnTheLastAtomAlone) {
  for (size_t i = 0; i < Attributes().size(); ++i) {
    auto mol = FromSmiles("CCO");
    Atoms(*mol)[1]->SetPartialCharge(std::numeric_limits<double>::quiet_NaN());
    Attributes()[i].set(*Atoms(*mol)[2]);
    std::vector<bool> expected(Attributes().size(), false);
    expected[i] = true;
    EXPECT_EQ(Answers(*mol), expected) << "attribute " << i << " without a survey";
    const KxMolWriteSurveyScope scope(*mol);
    EXPECT_EQ(Answers(*mol), expected) << "attribute " << i << " in a survey";
  }
  auto bare = FromSmiles("CCO");
  EXPECT_EQ(Answers(*bare), std::vector<bool>(Attributes().size(), false));
}

// The answers come from the attributes' values, not from the entries holding them: every
// attribute set to its unset value on the first atom answers as if absent, and molecules of
// other classes (one over the same storage, one whose atoms answer through their getters)
// answer as the default molecule does.
TEST(MolWriteSurvey, UnsetValuesAndOtherMoleculeClassesAnswerAlike) {
  for (size_t i = 0; i <= Attributes().size(); ++i) {
    auto mol = FromSmiles("CCO");
    KxAtomBase& first = *Atoms(*mol)[0];
    first.SetName("");
    first.SetType("");
    first.SetIntType(0);
    first.SetPartialCharge(0.0);
    first.SetRadius(0.0);
    std::vector<bool> expected(Attributes().size(), false);
    if (i < Attributes().size()) {
      Attributes()[i].set(*Atoms(*mol)[2]);
      expected[i] = true;
    }
    const std::unique_ptr<KxMolBase> multi(KxChem::KxCreateMCMol(*mol, 1));
    const KxChem::KxMiniMol mini(*mol);
    for (const KxMolBase* m : {static_cast<const KxMolBase*>(mol.get()), static_cast<const KxMolBase*>(multi.get()),
                               static_cast<const KxMolBase*>(&mini)}) {
      EXPECT_EQ(Answers(*m), expected) << "attribute " << i << " without a survey";
      const KxMolWriteSurveyScope scope(*m);
      EXPECT_EQ(Answers(*m), expected) << "attribute " << i << " in a survey";
    }
  }
}

// A molecule written inside another's record (held in its generic data) has its own survey, and
// the outer molecule's answers come back once the inner write ends.
TEST(MolWriteSurvey, NestedScopesAnswerForTheirOwnMolecule) {
  auto outer = FromSmiles("CC");
  auto inner = FromSmiles("NN");
  Atoms(*outer)[0]->SetName("C1");
  Atoms(*inner)[1]->SetType("N.3");
  const KxMolWriteSurveyScope outerScope(*outer);
  EXPECT_TRUE(KxMolAtomsHold(*outer, kKxAtomNames));
  EXPECT_FALSE(KxMolAtomsHold(*inner, kKxAtomNames));
  {
    const KxMolWriteSurveyScope innerScope(*inner);
    EXPECT_FALSE(KxMolAtomsHold(*inner, kKxAtomNames));
    EXPECT_TRUE(KxMolAtomsHold(*inner, kKxAtomTypes));
    EXPECT_FALSE(KxMolAtomsHold(*outer, kKxAtomTypes));
  }
  EXPECT_TRUE(KxMolAtomsHold(*outer, kKxAtomNames));
  EXPECT_FALSE(KxMolAtomsHold(*outer, kKxAtomTypes));
}

}  // namespace mol_write_survey_test
}  // namespace KxSystem
