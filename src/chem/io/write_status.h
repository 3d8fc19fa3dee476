// The results of writing a molecule to a molecule stream.
#pragma once

namespace KxChem {

namespace KxWriteStatus {
enum : unsigned {
  Written = 0,
  NoActiveConformer = 1,    // "Unable to write an KxMCMolBase without an active conformer specified."
  TooManyAtomsForPDB = 12,  // 100000 atoms or more; nothing is written
  StreamFailed = 13,        // the stream, a binary record or a writer failed
  NotWritable = 14,         // the format cannot be written, or its writer is not built in
  NoConformers = 15,
  BlankLineRemoved = 16,    // an SD data value held an empty line; written without it
  PDBWriterFailed = 17,
};
}  // namespace KxWriteStatus

}  // namespace KxChem
