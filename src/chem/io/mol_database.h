// KxMolDatabase: random access by index to the molecules of a molecule file, through the byte
// offset of every record and a molecule input stream per thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "system/base.h"

namespace KxChem {

class KxMolBase;
class KxMolDatabaseImpl;

// Threads: GetMolecule may run on several threads at once; each parses through its own stream
// and the file is read with positioned reads, which move no shared position. SetIndex,
// MarkDeleted, SetCSVHeader, Clear and CreateCopy must not run while another thread reads.
class KxMolDatabase : public KxSystem::KxBase {
 public:
  using KxSelf = KxMolDatabase;
  static constexpr const char* KxTypeText = "class KxChem::KxMolDatabase";
  static constexpr uint64_t KxClassId = 0xa59eb1aa0fcc9645ull;

  // No file, no molecules; records are read as KXB (14) with its default flavour.
  KxMolDatabase();
  KxMolDatabase(const KxMolDatabase& other);
  KxMolDatabase& operator=(const KxMolDatabase&) = delete;
  ~KxMolDatabase() override;

  void Clear() override;
  uint64_t GetClassId() const override { return KxClassId; }
  bool IsA(uint64_t id) const override { return id == KxClassId; }
  // A database over the same file (through its own descriptor) and index, with copies of the
  // deleted marks, read format, flavour and CSV header, and of the generic data; it stays
  // usable when this database is cleared or destroyed.
  KxMolDatabase* CreateCopy() const override;

  // Reads molecule index into mol and tags mol with the index (unsigned data under tag 68),
  // also when the record does not parse. False for an index out of range (with a warning), a
  // deleted molecule (without one), bytes that cannot be read, and a record that fails to read.
  bool GetMolecule(KxMolBase& mol, unsigned index);

  // Points the database at a molecule file: the byte offset of each record in file order
  // (bit 63 is a mark that never counts as part of the offset), the offset at which the last
  // record ends, and the format and input flavour to read records with. A record runs from its
  // offset to the next record's, deleted or not. False, with a warning, when the file cannot be
  // opened or the format or flavour is refused; the database is then left as it was.
  bool SetIndex(const std::string& path, std::vector<uint64_t> offsets, uint64_t endOffset, unsigned format,
                unsigned flavor);
  // Column names handed to the reading stream when records are CSV lines.
  void SetCSVHeader(std::vector<std::string> header);
  // Deleted molecules are skipped by GetMolecule; their bytes still end the record before them.
  void MarkDeleted(unsigned index, bool deleted = true);
  bool IsDeleted(unsigned index) const;

  unsigned NumMolecules() const;
  unsigned GetReadFormat() const;
  unsigned GetReadFlavor() const;

 private:
  std::unique_ptr<KxMolDatabaseImpl> m_impl;
};

// The generic-data tag of the index GetMolecule stores on the molecules it reads.
constexpr unsigned KxTagMolDatabaseIndex = 68;

}  // namespace KxChem
