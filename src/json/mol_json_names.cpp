#include "json/mol_json_names.h"

#include "chem/model/model_tags.h"
#include "chem/model/perception_flags.h"
#include "chem/perception/aromaticity.h"
#include "system/error_handler.h"

namespace KxChem {

const char* const KxJSONNoName = "error";

const KxJSONPerceptionName KxJSONPerceptionNames[6] = {
    {KxPerceivedRings, "atombondrings"},        {KxPerceivedAromaticity, "aromaticity"},
    {KxPerceivedAtomStereo, "atomstereo"},      {KxPerceivedBondStereo, "bondstereo"},
    {KxPerceivedChirality, "chiral"},           {KxPerceivedSecondaryStructure, "secondarystructure"},
};

namespace {

struct NamedValue {
  unsigned value;
  const char* name;
};

const NamedValue kBondStereoNames[] = {
    {0, "Undefined"},
    {KxBondMarkHash, "Hash"},
    {KxBondMarkWedge, "Wedge"},
    {KxStereoCis, "Cis"},
    {KxStereoTrans, "Trans"},
    {KxBondMarkWavy, "Wavy"},
    {KxBondMarkDoubleEither, "DoubleEither"},
    {KxStereoCisTrans, "CisTrans"},
};

const NamedValue kAtomStereoNames[] = {
    {0, "Undefined"},
    {KxStereoRight, "Right"},
    {KxStereoLeft, "Left"},
    {KxStereoTetra, "Tetra"},
};

const NamedValue kRxnRoleNames[] = {{1, "reac"}, {2, "agent"}, {3, "prod"}, {4, "catalyst"}};

template <size_t N>
const char* NameOf(const NamedValue (&table)[N], unsigned value) {
  for (const NamedValue& entry : table)
    if (entry.value == value) return entry.name;
  return nullptr;
}

// std::string's == compares lengths first, so a name with a trailing blank is unknown.
template <size_t N>
const NamedValue* EntryNamed(const NamedValue (&table)[N], const std::string& name) {
  for (const NamedValue& entry : table)
    if (name == entry.name) return &entry;
  return nullptr;
}

}  // namespace

const char* GetBondStereoName(unsigned value) {
  if (const char* name = NameOf(kBondStereoNames, value)) return name;
  KxSystem::KxWarning("JSON: GetBondStereoName: %d is not a valid stereo value", static_cast<int>(value));
  return KxJSONNoName;
}

unsigned GetBondStereoFromName(const std::string& name) {
  if (const NamedValue* entry = EntryNamed(kBondStereoNames, name)) return entry->value;
  KxSystem::KxWarning("JSON: GetBondStereoFromName: %s is not a valid stereo name", name.c_str());
  return KxJSONUnknownStereo;
}

std::string KxGetAtomStereoName(unsigned value) {
  if (const char* name = NameOf(kAtomStereoNames, value)) return name;
  KxSystem::KxWarning("JSON: KxGetAtomStereoName: %d is not a valid stereo name", static_cast<int>(value));
  return KxJSONNoName;
}

unsigned KxGetAtomStereoFromName(const std::string& name) {
  if (const NamedValue* entry = EntryNamed(kAtomStereoNames, name)) return entry->value;
  KxSystem::KxWarning("JSON: KxGetAtomStereoFromName: '%s' is not a valid stereo name", name.c_str());
  return KxJSONUnknownStereo;
}

const char* encodeAromodel(unsigned model) {
  if (const char* name = KxGetAromaticityModelName(model)) return name;
  KxSystem::KxWarning("JSON: encodeAromodel: %d is not a valid value", static_cast<int>(model));
  return KxJSONNoName;
}

unsigned decodeAroModel(const std::string& name) {
  for (unsigned model = 0; model < KxAromaticityModelCount; ++model)
    if (name == KxGetAromaticityModelName(model)) return model;
  KxSystem::KxWarning("JSON: decodeAroModel: %s is not a valid aromodel value", name.c_str());
  return KxAromaticityUndefined;
}

const char* encodeRxnRole(unsigned role) {
  if (role == 0) return nullptr;
  if (const char* name = NameOf(kRxnRoleNames, role)) return name;
  KxSystem::KxWarning("JSON: encodeRxnRole: %d is not a valid value", static_cast<int>(role));
  return KxJSONNoName;
}

unsigned decodeRxnRole(const std::string& name) {
  if (const NamedValue* entry = EntryNamed(kRxnRoleNames, name)) return entry->value;
  if (name != "none")
    KxSystem::KxWarning("JSON: decodeRxnRole: %s is not a valid reaction role value", name.c_str());
  return 0;
}

unsigned KxJSONPerceptionFromName(const std::string& name) {
  for (const KxJSONPerceptionName& entry : KxJSONPerceptionNames)
    if (name == entry.name) return entry.bit;
  return 0;
}

}  // namespace KxChem
