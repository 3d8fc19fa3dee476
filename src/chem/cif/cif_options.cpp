/*
 * Builds the writer's option set from a table of names and descriptions and gives typed access to
 * its on and off values. The constructor fills each position with a boolean parameter, and IsOn
 * and Set use the enumerator as that position, so table and enum must keep the same order.
 */
#include "chem/cif/cif_options.h"

#include <memory>

#include "system/bool_parameter.h"

namespace KxChem {
namespace {

using KxSystem::KxBoolParameter;

struct OptionText {
  const char* name;
  const char* description;
};

// In position order.
constexpr OptionText kOptions[] = {
    {"-perceive_entity", "Option to overwrite CIF entity groups using molecule data."},
    {"-perceive_chem_comp", "Option to overwrite CIF chemical component groups using molecule data."},
    {"-perceive_cell", "Option to overwrite CIF cell groups using data stored on the molecule."},
    {"-perceive_symmetry", "Option to overwrite CIF symmetry groups using data stored on the molecule."},
    {"-perceive_struct",
     "Option to overwrite CIF structre groups using the molecule and data stored on the molecule."},
    {"-perceive_experiment", "Option to overwrite CIF experimental groups using data stored on the molecule."},
    {"-perceive_other", "Option to overwrite all other relevant CIF groups using molecule data."},
};

// Taken from the table, so a new row also enlarges the parameter list; the enum needs a matching
// entry.
constexpr size_t kNumOptions = sizeof(kOptions) / sizeof(kOptions[0]);

}  // namespace

KxCIFOptions::KxCIFOptions() : KxOptions("MMCIF Writer Options", kNumOptions, 0) {
  for (size_t i = 0; i < kNumOptions; ++i) {
    auto parameter = std::make_unique<KxBoolParameter>(kOptions[i].name, false);
    parameter->SetDescription(kOptions[i].description);
    SetParameter(i, std::move(parameter));
  }
}

// The caller owns the returned object.
KxCIFOptions* KxCIFOptions::CreateCopy() const { return new KxCIFOptions(*this); }

bool KxCIFOptions::IsOn(KxCIFOption option) const {
  bool on = false;
  // The cast holds because the constructor puts a KxBoolParameter at each position.
  const auto* parameter = static_cast<const KxBoolParameter*>(GetParameter(option));
  // A missing parameter or value reads as off, which equals the default.
  return parameter && parameter->GetTypedCurrent(0, on) && on;
}

bool KxCIFOptions::Set(KxCIFOption option, bool on) {
  auto* parameter = static_cast<KxBoolParameter*>(GetParameter(option));
  return parameter && parameter->SetTypedValue(on);
}

}  // namespace KxChem
