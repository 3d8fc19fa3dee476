// The built-in ring-system templates: for each generic skeleton its canonical SMILES key, one
// (x, y) pair per atom in canonical order with bonds about 1.0 long and the skeleton centred at
// the origin, and substituent weight bytes for some. The keys are sorted byte-wise.
#include <cstdint>
#include <iterator>

#include "chem/layout/ring_template_table.h"

namespace KxChem {

namespace {

const KxRingTemplateEntry KxRingTemplateIndex[] = {
    {0, -1, "C/1/C=C\\C/C=C\\C/C=C1"},
    {18, 0, "C1CC1"},
    {24, 6, "C1CCC1"},
    {32, 0, "C1CCCCC1"},
    {44, -1, "N1NNON1"},
};

const float KxRingTemplateCoords[] = {
    // C/1/C=C\C/C=C\C/C=C1
    -1.3598f, -0.8158f, 0.0544f, 1.5229f, 1.3054f, -0.8702f, -1.5229f, 0.2176f, -0.9246f, 1.1422f,
    -0.6527f, -1.5229f, 1.0334f, 1.0878f, 0.4352f, -1.5229f, 1.5229f, 0.1088f,
    // C1CC1
    -0.5f, -0.4341f, 0.5f, -0.4341f, 0.0f, 0.4341f,
    // C1CCC1
    -0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f, 0.5f,
    // C1CCCCC1
    0.0f, -1.0051f, -0.8674f, -0.5075f, 0.8674f, -0.5075f, -0.8674f, 0.4976f, 0.8674f, 0.4976f, 0.0f, 1.0051f,
    // N1NNON1
    -0.5033f, -0.7713f, 0.4981f, -0.7713f, -0.8098f, 0.1806f, 0.8098f, 0.1806f, -0.0026f, 0.7713f,
};

// Runs overlap where entries agree: C1CC1 reads the first three bytes of C1CCCCC1's run.
const std::uint8_t KxRingTemplateWeights[] = {
    0, 2, 2, 4, 6, 0,  // C1CCCCC1
    0, 0, 0, 2,        // C1CCC1
};

}  // namespace

const KxRingTemplateTable& KxBuiltinRingTemplates() {
  static const KxRingTemplateTable table{KxRingTemplateIndex, std::size(KxRingTemplateIndex),
                                         KxRingTemplateCoords, std::size(KxRingTemplateCoords),
                                         KxRingTemplateWeights, std::size(KxRingTemplateWeights)};
  return table;
}

}  // namespace KxChem
