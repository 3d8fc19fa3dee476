// The names molecule JSON documents give to enumerated molecule values: bond and atom stereo,
// aromaticity models, reaction roles and perception flags.
#pragma once

#include <string>

#include "json/json_members.h"

namespace KxChem {

// What the stereo decoders return for a name they do not know; readers fail on it.
constexpr unsigned KxJSONUnknownStereo = 65;

// The text an encoder returns for a value without a name. Encoders hand out this very
// pointer, so a writer that must not write it can recognise it.
extern const char* const KxJSONNoName;

// Bond stereo: 0 "Undefined", 1 "Hash", 2 "Wedge", 3 "Cis", 4 "Trans", 5 "Wavy",
// 6 "DoubleEither", 64 "CisTrans". Other values warn and give KxJSONNoName.
const char* GetBondStereoName(unsigned value);
// The whole text, byte for byte (case and length matter); unknown text warns and gives 65.
unsigned GetBondStereoFromName(const std::string& name);

// Atom stereo: 0 "Undefined", 2 "Right", 3 "Left", 57 "Tetra" ("Right" and "Left" relative to
// the neighbours in ascending atom index). Other values warn and give "error".
std::string KxGetAtomStereoName(unsigned value);
// Unknown text warns and gives 65.
unsigned KxGetAtomStereoFromName(const std::string& name);

// Aromaticity models 0 to 5 by the perception's own names; above 5 warns and gives
// KxJSONNoName.
const char* encodeAromodel(unsigned model);
// Unknown text warns and gives 0, which is a valid model: readers go on.
unsigned decodeAroModel(const std::string& name);

// Reaction roles 1 "reac", 2 "agent", 3 "prod", 4 "catalyst"; role 0 has no text (null),
// others warn and give KxJSONNoName.
const char* encodeRxnRole(unsigned role);
// "none" gives 0 silently; other unknown text warns and gives 0.
unsigned decodeRxnRole(const std::string& name);

// The perception bits a document records, in the order they are listed.
struct KxJSONPerceptionName {
  unsigned bit;
  const char* name;
};
extern const KxJSONPerceptionName KxJSONPerceptionNames[6];
// The bit of a perception name; 0 for text that names none.
unsigned KxJSONPerceptionFromName(const std::string& name);

// The members a molecule document's reader and writer handle themselves, per object, in byte
// order (they are searched by bisection): never taken as, or written as, generic data. The
// reader finds the members of the document, its atoms, residues and bonds by their place in
// these tables, through the key tables made of them.
inline constexpr const char* KxMolJSONMolKeys[15] = {
    "atomdefaults", "atoms", "bonddefaults", "bonds", "conformers", "kxhint", "perceived", "residues",
    "rxn",          "sddata", "smiles",      "styles", "title",     "type",   "version",
};
inline constexpr const char* KxMolJSONAtomKeys[26] = {
    "alternatelocation", "anisou",     "atno",      "bfactor",   "chain",        "chiral", "formalcharge",
    "fragment",          "hetero",     "imphcount", "insert",    "isotope",      "kxhint", "mapidx",
    "model",             "name",       "occupancy", "partialcharge", "resindex", "resname", "resnumber",
    "rgroup",            "rxnrole",    "secondary", "serialnumber", "stereo",
};
inline constexpr const char* KxMolJSONBondKeys[7] = {"aromatic", "atoms", "chiral", "kxhint", "order", "ring", "stereo"};
inline constexpr const char* KxMolJSONConfKeys[7] = {"active", "coords", "dimension", "groups", "kxhint", "sddata", "title"};

inline constexpr KxSystem::KxJSONKeyTable KxMolJSONMolTable(KxMolJSONMolKeys);
inline constexpr KxSystem::KxJSONKeyTable KxMolJSONAtomTable(KxMolJSONAtomKeys);
inline constexpr KxSystem::KxJSONKeyTable KxMolJSONBondTable(KxMolJSONBondKeys);

}  // namespace KxChem
