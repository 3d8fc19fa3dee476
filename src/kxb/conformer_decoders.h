// Decoders of the conformer records of multi-conformer molecules, for T = float, double or
// KxHalfFloat values: Cartesian blocks, plain torsions (per conformer a reference conformer
// index and one offset per rotor) and Huffman-coded torsions. Each reads length payload bytes
// from in into mol, which already holds its atoms, bonds, rotor marks and reference
// coordinates, and returns a KXBReturn status.
//
// A decoder replaces all conformers, but only once the payload, the counts, the reference
// converter and the dictionary are in hand: failures before that leave mol unchanged. After
// that every way out leaves at least one conformer; conformers decoded before a failure stay.
#pragma once

#include <cstdint>

namespace KxPlatform {
class kxistream;
}

namespace KxChem {
class KxMCMolBase;
}

namespace KxSystem {

// Conformer count N and active index A (varints), an order mark, then 3M values per
// conformer. 1 for a molecule without atoms (nothing read), 4 for a short payload or a
// missing mark (mol unchanged), and 4 when a block is cut short or the number of blocks
// differs from N (the whole blocks kept, the active conformer chosen).
template <typename T>
unsigned KxReadCartConfs(KxPlatform::kxistream& in, KxChem::KxMCMolBase& mol, std::uint64_t length);

// An order mark, N, per conformer a reference index (varint) and one value per rotor, then
// the active index when it is not 0. With keep, each conformer also carries its
// KxConfTorsion under "KxConfTorsion". 4 for N = 0, more conformers than the payload can
// hold, rotor marks off their bonds or no valid converter (mol unchanged), and for offsets cut
// short; 7 for a reference index without a reference conformer.
template <typename T>
unsigned KxReadTorsionConfs(KxPlatform::kxistream& in, KxChem::KxMCMolBase& mol, std::uint64_t length,
                            bool keep);

// N, the dictionary, then 1 + R codes per conformer (its reference index as a value of T,
// then the offsets), then the active index when it is not 0, from the byte after the one
// holding the last code bit. As KxReadTorsionConfs, and also 4 for fewer code bits than N
// conformers need, 8 for a dictionary that fails (mol unchanged) or a symbol that cannot be
// decoded, 7 for a reference symbol that is NaN, negative or not below 2^31.
template <typename T>
unsigned KxReadCompressedTorsionConfs(KxPlatform::kxistream& in, KxChem::KxMCMolBase& mol,
                                      std::uint64_t length, bool keep);

}  // namespace KxSystem
