// The FASTA format (12): a header line and the one-letter sequence that follows it, read as a
// peptide built from the residue templates and written per chain from residue records.
#pragma once

namespace KxChem {

class KxMolBase;
class kxmolistream;
class kxmolostream;

namespace KxIFlavor {
namespace FASTA {
enum : unsigned {
  // "[" opens a custom-residue field; without SmilesResidues such a field cannot be resolved
  // and fails the read.
  CustomResidues = 0x1,
  // "[" opens a field holding the SMILES of a residue, bonded to earlier residues through its
  // R-group atoms "[*:n]" (n = 1: the amino nitrogen of residue 1, else the carbonyl carbon of
  // residue n).
  SmilesResidues = 0x2,
};
}  // namespace FASTA
}  // namespace KxIFlavor

// One record: a line beginning with ">" (its text after ">", an "Id" directly after it, and
// blanks around is the title), then the sequence read byte by byte up to the next ">" (left in
// the stream) or the end of the input; line ends are skipped. Every letter (either case) is one
// residue with residue records (number from 1, serial numbers per atom from 1); a chain starts
// with NH3+ (also after a custom residue) and a carbonyl left open ends with a charged " OXT".
// False without a message at the end of the input and for a first line without ">"; false
// with a warning at any other byte, at a custom field that cannot be read or attached, and at
// a byte above 127. The molecule keeps what was built before a failure.
bool KxReadFASTAFile(kxmolistream& in, KxMolBase& mol, bool customResidues, bool smilesResidues);

// Per chain of the residues that have a letter (amino acids and ribonucleotides, in atom order):
// ">" label, the chain id unless it is a blank, a blank and the title when there is one; then
// the letters, 72 per line. False when the stream failed.
bool KxWriteFASTAFile(kxmolostream& out, const KxMolBase& mol, const char* label);

}  // namespace KxChem
