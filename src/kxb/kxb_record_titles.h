// The titles of KXB records for the record tokenizer: a record read with a handler that reads
// only what names a molecule.
#pragma once

#include <string>

namespace KxSystem {

class KxBinaryIOHandler;

// The process-wide handler of title reads, made on first use (thread-safe) and never changed:
// the molecule container and title readers, the three multi-conformer containers with the
// nested molecule part, the conformers' generic data (their own titles), readers that count
// the conformers of every conformer record without decoding them, and readers that skip the
// bulky records a title does not need.
const KxBinaryIOHandler& KxKXBTitleHandler();

// The title of one record text (tag, length and payload) read into a new multi-conformer
// molecule: the molecule's own title, else its active conformer's; empty when the read's
// status is not 0.
std::string KxReadKXBRecordTitle(const std::string& record);

}  // namespace KxSystem
