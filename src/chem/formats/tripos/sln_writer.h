// The Tripos SLN writer (format 16, write only): one molecule as one line of SLN text, atoms in
// input order with their attributes in brackets, hydrogens folded into "H" counts, ring
// closures naming the atom they close on by its id, and the title as the name attribute.
#pragma once

#include <string>

namespace KxChem {

class KxAtomBase;
class KxMolBase;

// Replaces sln with the molecule's SLN: components joined by ".", aromatic bonds as ":", then
// "<name=" title ">" when there is a title, the title in double quotes when it holds a blank,
// ";" or ">" (line ends in it become blanks first). No isotopes, stereo or partial charges.
// Traversal and writing run on explicit stacks, so a chain of any length is written. Never
// fails: a molecule without atoms gives only the name attribute, or the empty text.
void KxWriteSLNFile(std::string& sln, const KxMolBase& mol);

// Appends one atom: its symbol ("Any" for atomic number 0 or above 118); the id (when not 0)
// and the charge in one pair of brackets («C[1]», «N[+]», «O[-2]», «C[1:+]»); then "H" and the
// count when it is 2 or more («CH3»).
void KxSLNAtomText(std::string& text, const KxAtomBase& atom, unsigned hydrogens, unsigned id);

}  // namespace KxChem
