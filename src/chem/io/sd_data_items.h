// The SD data items that close a record of an SD file, written from a molecule's SD data.
#pragma once

namespace KxChem {

class KxMolBase;
class kxmolostream;

// For every SD data pair in order: "> <" name ">", the value, one more line end; then "$$$$".
// Blank lines cannot stand inside a value (a reader would end the item there): every pair of
// consecutive line feeds is removed, searching again from the start after each removal, and the
// answer is 16. An empty value writes no line. 0 otherwise, 13 when the stream failed.
unsigned KxWriteSDDataItems(kxmolostream& out, const KxMolBase& mol);

}  // namespace KxChem
