// What the Tripos types of a read MOL2 record imply: bond codes at terminal aromatic bonds,
// formal charges, charged groups and implicit hydrogens.
#pragma once

namespace KxChem {

class KxAtomBase;
class KxMolBase;

// Hands the atom's aromatic bond codes (5) out as double (2) then single (1) codes: one double
// for carbon (none for "C.cat"), two for nitrogen and sulfur, one for phosphorus, three for
// chlorine; atoms of other elements keep their codes. Used on the neighbour of a terminal atom,
// so that a carboxylate written with two "ar" bonds gets one double and one single bond.
void KxFixMOL2TerminalAromaticBonds(KxAtomBase& atom);

// Formal charges from the type texts, bond counts and bond code sums (before Kekulé orders
// exist): carbanions (only with complete hydrogens), "C.cat", charged "N.ar" and "N.pl3".
void KxAssignMOL2Charges(KxMolBase& mol, bool hydrogensComplete);

// With complete hydrogens, after Kekulé orders: moves a cationic carbon's charge onto an NH2
// across an aromatic-coded single bond, making it double; then makes an oxygen or sulfur next
// to an unsaturated neutral carbon across such a bond positive, the bond double.
void KxFixMOL2ChargedGroups(KxMolBase& mol);

// The implicit hydrogens the atom's Tripos type calls for, given its explicit valence; may be
// negative, which callers do not store.
int KxTriposImplicitHCount(const KxAtomBase& atom);

}  // namespace KxChem
