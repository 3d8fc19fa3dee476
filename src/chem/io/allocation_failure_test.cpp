// A record there is not memory enough for fails alone, whether it is read, perceived or written:
// a warning names it, the molecule is cleared, and the stream goes on where a record starts.
// Allocations fail on purpose through a replaced operator new (and mmap), which passes every
// allocation on to the one it replaces (the sanitizers' under ASan, whose own allocator ends the
// process rather than fail) and fails them only while a test arms it.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/io/write_status.h"
#include "chem/model/default_mol.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mol_factory.h"
#include "platform/memory_stream.h"
#include "system/iter_handle.h"
#include "system/error_handler.h"
#include "system/tag_data.h"

namespace {

// While armed: the allocations counted, the bytes held by those made since, and which fail.
// Each arming is numbered, so that only what it allocated is given back to its room: the frees
// of what was allocated before would make room it never had.
struct AllocationHook {
  std::atomic<bool> armed{false};
  std::atomic<unsigned long long> arming{0};
  std::atomic<long long> count{0};
  std::atomic<long long> held{0};
  std::atomic<long long> peak{0};
  long long heldLimit = -1;  // fail an allocation that would hold more; -1: none
  long long failAt = 0;      // fail this one allocation (1 the first after arming); 0: none

  bool Fits(std::size_t n) const {
    return heldLimit < 0 || held.load(std::memory_order_relaxed) + (long long)n <= heldLimit;
  }
  void Hold(std::size_t n) {
    const long long now = held.fetch_add((long long)n, std::memory_order_relaxed) + (long long)n;
    if (now > peak.load(std::memory_order_relaxed)) peak.store(now, std::memory_order_relaxed);
  }
  void Unhold(std::size_t n) { held.fetch_sub((long long)n, std::memory_order_relaxed); }
  // The number of the arming now in force, 0 when none is.
  unsigned long long Now() const {
    return armed.load(std::memory_order_relaxed) ? arming.load(std::memory_order_relaxed) : 0;
  }
};
AllocationHook gHook;

// Before every block: its size and the arming it was made under.
struct alignas(16) BlockHeader {
  std::size_t size;
  unsigned long long arming;
};

using NewFn = void* (*)(std::size_t);
using DeleteFn = void (*)(void*);

template <class Fn>
Fn Next(const char* symbol) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, symbol));
}

void* HookedNew(std::size_t n, NewFn next) {
  const unsigned long long arming = gHook.Now();
  if (arming) {
    const long long k = gHook.count.fetch_add(1, std::memory_order_relaxed) + 1;
    if (k == gHook.failAt || !gHook.Fits(n)) throw std::bad_alloc();
  }
  BlockHeader* header = static_cast<BlockHeader*>(next(n + sizeof(BlockHeader)));
  *header = {n, arming};
  if (arming) gHook.Hold(n);
  return header + 1;
}

// The block the caller's pointer is in, its size given back when the arming in force made it.
void* Unhold(void* p) {
  BlockHeader* header = static_cast<BlockHeader*>(p) - 1;
  if (header->arming && header->arming == gHook.Now()) gHook.Unhold(header->size);
  return header;
}

// The mappings made under the arming in force, which alone its unmappings give back.
struct Mapping {
  std::uintptr_t begin, end;
  unsigned long long arming;
};
Mapping gMappings[1024];
std::atomic<unsigned> gMappingCount{0};

}  // namespace

// Every form goes to the next library's plain operator new and delete, which call on nothing
// replaced here: the block headers are added and taken once.
void* operator new(std::size_t n) {
  static const NewFn next = Next<NewFn>("_Znwm");
  return HookedNew(n, next);
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept {
  static const DeleteFn next = Next<DeleteFn>("_ZdlPv");
  if (p) next(Unhold(p));
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  try {
    return operator new(n);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return operator new(n, std::nothrow); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }

// The large blocks of a molecule's atoms and bonds are mapped, not allocated: anonymous
// mappings count against the room too, and fail as the kernel fails them.
using MmapFn = void* (*)(void*, std::size_t, int, int, int, off_t);
using MunmapFn = int (*)(void*, std::size_t);

extern "C" void* mmap(void* addr, std::size_t length, int prot, int flags, int fd, off_t offset) {
  static const MmapFn next = Next<MmapFn>("mmap");
  const unsigned long long arming = (flags & MAP_ANONYMOUS) ? gHook.Now() : 0;
  if (arming && !gHook.Fits(length)) {
    errno = ENOMEM;
    return MAP_FAILED;
  }
  void* p = next(addr, length, prot, flags, fd, offset);
  if (arming && p != MAP_FAILED) {
    gHook.Hold(length);
    const unsigned slot = gMappingCount.fetch_add(1) % 1024;
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(p);
    gMappings[slot] = {begin, begin + length, arming};
  }
  return p;
}

extern "C" int munmap(void* addr, std::size_t length) {
  static const MunmapFn next = Next<MunmapFn>("munmap");
  if (const unsigned long long arming = gHook.Now()) {
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(addr);
    for (const Mapping& m : gMappings)
      if (m.arming == arming && begin >= m.begin && begin + length <= m.end) {
        gHook.Unhold(length);
        break;
      }
  }
  return next(addr, length);
}

namespace KxChem {
namespace allocation_failure_test {

// Arms the hook for its scope.
class FailingAllocations {
 public:
  static FailingAllocations HoldingAtMost(long long bytes) { return FailingAllocations(bytes, 0); }
  static FailingAllocations FailingOnly(long long k) { return FailingAllocations(-1, k); }
  static FailingAllocations CountingOnly() { return FailingAllocations(-1, 0); }
  FailingAllocations(FailingAllocations&& other) noexcept { other.m_armed = false; }
  ~FailingAllocations() {
    if (m_armed) gHook.armed.store(false);
  }
  long long Count() const { return gHook.count.load(); }
  long long Peak() const { return gHook.peak.load(); }

 private:
  FailingAllocations(long long held, long long k) {
    ++gHook.arming;
    gHook.count = 0;
    gHook.held = 0;
    gHook.peak = 0;
    gHook.heldLimit = held;
    gHook.failAt = k;
    gHook.armed.store(true);
  }
  bool m_armed = true;
};

// Collects the messages of its scope (the death-test child's standard error is already taken).
class Messages {
 public:
  Messages() { Impl()->SetOutput(&m_text); }
  ~Messages() { Impl()->SetOutput(nullptr); }
  std::string Text() { return m_text.str(); }

 private:
  static KxSystem::KxErrorHandlerStreamImpl* Impl() {
    return static_cast<KxSystem::KxErrorHandlerStreamImpl*>(KxSystem::KxGlobalErrorHandler.GetImpl());
  }
  KxPlatform::kxosstream m_text;
};

const unsigned kReadFormats[] = {KxFormat::SMI,  KxFormat::CXSMILES, KxFormat::SDF,  KxFormat::PDB,
                                  KxFormat::MOL2, KxFormat::XYZ,      KxFormat::MMOD, KxFormat::JSON,
                                  KxFormat::KXB,  KxFormat::CSV};

// What a molecule read back is, as far as the checks below tell molecules apart.
struct Read {
  std::string title;
  unsigned atoms = 0, bonds = 0;
  bool operator==(const Read& o) const { return title == o.title && atoms == o.atoms && bonds == o.bonds; }
};

Read Of(const KxMolBase& mol) { return {mol.GetTitle(), mol.NumAtoms(), mol.NumBonds()}; }

std::string Describe(const Read& r) { return "\"" + r.title + "\" (" + std::to_string(r.atoms) + " atoms)"; }

// The molecules of the checks: a few dozen atoms with residues, rings, charges and coordinates,
// titled "middle", between two small ones.
std::vector<std::unique_ptr<KxMCMolBase>> ThreeMolecules() {
  std::vector<std::unique_ptr<KxMCMolBase>> mols;
  for (const char* title : {"first", "middle", "last"}) {
    mols.emplace_back(KxCreateMCMol(1));
    KxMCMolBase& mol = *mols.back();
    if (mols.size() == 2) {
      kxmolistream in((std::string(KX_SOURCE_DIR) + "/python/examples/peptide_ligand.pdb").c_str());
      EXPECT_TRUE(KxReadMolecule(in, mol));
    } else {
      EXPECT_TRUE(KxReadMoleculeFromString(mol, KxFormat::SMI, KxGetDefaultIFlavor(KxFormat::SMI), false,
                                           mols.size() == 1 ? "OCC[NH3+]\n" : "c1ccccc1O\n"));
    }
    mol.SetTitle(title);
    KxAddSDData(mol, "kept", title);
  }
  return mols;
}

// The three molecules written in the format, as one file.
std::string ThreeRecords(unsigned format) {
  kxmolostream out;
  EXPECT_TRUE(out.SetFormat(format) && out.openstring());
  for (const auto& mol : ThreeMolecules()) EXPECT_EQ(KxWriteMolecule(out, *mol), KxWriteStatus::Written);
  return out.GetString();
}

// Reports a failure in a death-test child, whose own reports nobody sees.
void Fail(const std::string& what) {
  std::fprintf(stderr, "FAILED: %s\n", what.c_str());
  ADD_FAILURE() << what;
}

// Ends a death-test child: 0 when the checks it ran added no failure (the parent's earlier
// failures, which the child inherits, do not count).
class ChildResult {
 public:
  ChildResult() : m_before(Failed()) {}
  [[noreturn]] void Exit() const { std::exit(Failed() == m_before ? 0 : 1); }

 private:
  static int Failed() {
    const testing::TestResult* result = testing::UnitTest::GetInstance()->current_test_info()->result();
    int failed = 0;
    for (int i = 0; i < result->total_part_count(); ++i) failed += result->GetTestPartResult(i).failed();
    return failed;
  }
  int m_before;
};

// The stream on the text, its first record read.
std::unique_ptr<kxmolistream> AfterFirst(unsigned format, const std::string& text, KxMolBase& mol) {
  auto in = std::make_unique<kxmolistream>();
  EXPECT_TRUE(in->SetFormat(format) && in->openstring(text));
  EXPECT_TRUE(KxReadMolecule(*in, mol));
  return in;
}

std::vector<Read> Rest(kxmolistream& in) {
  std::vector<Read> rest;
  KxDefaultMol mol;
  while (KxReadMolecule(in, mol)) rest.push_back(Of(mol));
  return rest;
}

// Reading the record after the first with each of its allocations failing in turn: the record
// is read as without the failure (a step that gets by with less room), or it alone is skipped
// with a warning naming it and the next record read, or, when the reader stopped inside the
// record, the rest of the source is given up with the same warning. Never is anything else
// read, nor is the molecule left half made, nor does the process end.
// How many of the failures skipped the record alone.
unsigned CheckEachAllocationOfAReadFailing(unsigned format) {
  const std::string text = ThreeRecords(format);
  KxDefaultMol mol;
  std::unique_ptr<kxmolistream> in = AfterFirst(format, text, mol);
  long long count;
  {
    FailingAllocations hook = FailingAllocations::CountingOnly();
    KxReadMolecule(*in, mol);
    count = hook.Count();
  }
  const Read middle = Of(mol);
  const std::vector<Read> rest = Rest(*in);
  if (middle.title != "middle" || rest.size() != 1) {
    Fail(std::string(KxGetFormatName(format)) + ": the three records do not read back");
    return 0;
  }
  const Read last = rest[0];
  unsigned skipped = 0;
  for (long long k = 1; k <= count; ++k) {
    in = AfterFirst(format, text, mol);
    bool ok;
    std::string said;
    {
      Messages messages;
      {
        FailingAllocations hook = FailingAllocations::FailingOnly(k);
        ok = KxReadMolecule(*in, mol);
      }
      said = messages.Text();
    }
    // The binary reader says so itself, and the record is named as one that could not be read.
    const bool warned = said.find("Not enough memory to read ") != std::string::npos ||
                        said.find("Reading KXB file failed due to insufficient memory") != std::string::npos;
    const std::vector<Read> after = Rest(*in);
    const std::string where = std::string(KxGetFormatName(format)) + ", allocation " + std::to_string(k) + " of " +
                              std::to_string(count) + ": ";
    if (ok && Of(mol) == middle && after == rest) continue;
    if (ok && Of(mol) == last && after.empty() && warned && in->GetErrorCount() == 1) {
      ++skipped;
      continue;
    }
    if (!ok && mol.NumAtoms() == 0 && after.empty() && warned && in->SourceEnded()) {
      // Sought back to where a record starts, the source reads again.
      if (!in->rewind() || !KxReadMolecule(*in, mol) || Of(mol).title != "first")
        Fail(where + "the source does not read again from its start");
      continue;
    }
    Fail(where + (ok ? "read " + Describe(Of(mol)) : std::string("no molecule")) + ", then " +
         std::to_string(after.size()) + " more; said: " + said);
  }
  return skipped;
}

TEST(AllocationFailureDeathTest, EachAllocationOfAReadFailingFailsTheRecordAlone) {
  EXPECT_EXIT(
      {
        ChildResult child;
        for (unsigned format : kReadFormats) {
          const unsigned skipped = CheckEachAllocationOfAReadFailing(format);
          // A PDB entry is perceived after its reader has read past it (connectivity, bond
          // orders, secondary structure), and a SMILES line's rings after the line is taken: a
          // failure there skips the record alone.
          if ((format == KxFormat::PDB || format == KxFormat::SMI) && skipped == 0)
            Fail(std::string(KxGetFormatName(format)) + ": no failed perception skipped its record alone");
        }
        child.Exit();
      },
      testing::ExitedWithCode(0), "");
}

// What a write left on the molecule that the write must put back.
struct Kept {
  std::string title;
  unsigned confs, atoms;
  size_t sdItems;
  bool operator==(const Kept& o) const {
    return title == o.title && confs == o.confs && atoms == o.atoms && sdItems == o.sdItems;
  }
};

Kept KeptOn(const KxMCMolBase& mol) {
  size_t items = 0;
  for (KxSystem::KxIter<KxSDDataPair> it(KxGetSDDataPairs(mol)); it; ++it) ++items;
  return {mol.GetTitle(), mol.NumConfs(), mol.NumAtoms(), items};
}

const unsigned kWriteFormats[] = {KxFormat::SMI,  KxFormat::SDF,  KxFormat::PDB,   KxFormat::MOL2,
                                  KxFormat::XYZ,  KxFormat::MMOD, KxFormat::JSON,  KxFormat::KXB,
                                  KxFormat::KXZ,  KxFormat::CSV,  KxFormat::FASTA, KxFormat::INCHI,
                                  KxFormat::MF,   KxFormat::CXSMILES};

// Writing a molecule with each allocation of its write failing in turn: the write gives what it
// gives without the failure, or it fails with a warning naming the molecule; the molecule keeps
// its title, conformers and SD data, and the stream takes the next molecule.
void CheckEachAllocationOfAWriteFailing(unsigned format) {
  const std::vector<std::unique_ptr<KxMCMolBase>> mols = ThreeMolecules();
  const KxMCMolBase& middle = *mols[1];
  const std::string name = KxGetFormatName(format);
  auto fresh = [&] {
    auto out = std::make_unique<kxmolostream>();
    if (!out->SetFormat(format) || !out->openstring()) Fail(name + ": no stream");
    return out;
  };
  std::string written;
  long long count;
  {
    std::unique_ptr<KxMCMolBase> mol(middle.CreateCopy());
    std::unique_ptr<kxmolostream> out = fresh();
    FailingAllocations hook = FailingAllocations::CountingOnly();
    if (KxWriteMolecule(*out, *mol) != KxWriteStatus::Written) Fail(name + ": not written");
    count = hook.Count();
    written = out->GetString();
  }
  for (long long k = 1; k <= count; ++k) {
    const std::string where = name + ", allocation " + std::to_string(k) + " of " + std::to_string(count) + ": ";
    std::unique_ptr<KxMCMolBase> mol(middle.CreateCopy());
    std::unique_ptr<KxMCMolBase> last(mols[2]->CreateCopy());
    const Kept before = KeptOn(*mol);
    std::unique_ptr<kxmolostream> out = fresh();
    unsigned status;
    std::string said;
    {
      Messages messages;
      {
        FailingAllocations hook = FailingAllocations::FailingOnly(k);
        status = KxWriteMolecule(*out, *mol);
      }
      said = messages.Text();
    }
    if (!(KeptOn(*mol) == before)) Fail(where + "the molecule was not put back");
    if (KxWriteMolecule(*out, *last) != KxWriteStatus::Written) Fail(where + "the next molecule was not written");
    if (status == KxWriteStatus::Written) {
      if (out->GetString().compare(0, written.size(), written) != 0) Fail(where + "written otherwise");
    } else if (status != KxWriteStatus::StreamFailed ||
               said.find("Not enough memory to write molecule \"middle\"") == std::string::npos) {
      Fail(where + "status " + std::to_string(status) + "; said: " + said);
    }
  }
}

TEST(AllocationFailureDeathTest, EachAllocationOfAWriteFailingFailsThatWriteAlone) {
  EXPECT_EXIT(
      {
        ChildResult child;
        for (unsigned format : kWriteFormats) CheckEachAllocationOfAWriteFailing(format);
        child.Exit();
      },
      testing::ExitedWithCode(0), "");
}

// Room for the small molecules of a source but far from enough for its big one, as when a
// file of ordinary records holds one that would take more than the machine has.
constexpr long long kRoom = 1 << 20;
constexpr unsigned kBigAtoms = 20000;

std::unique_ptr<KxMCMolBase> BigChain() {
  std::unique_ptr<KxMCMolBase> big(KxCreateMCMol(1));
  EXPECT_TRUE(KxReadMoleculeFromString(*big, KxFormat::SMI, KxGetDefaultIFlavor(KxFormat::SMI), false,
                                       std::string(kBigAtoms, 'C') + " big\n"));
  return big;
}

// "first", the big molecule, "last".
std::string WithBigMiddle(unsigned format) {
  kxmolostream out;
  EXPECT_TRUE(out.SetFormat(format) && out.openstring());
  std::vector<std::unique_ptr<KxMCMolBase>> mols = ThreeMolecules();
  mols[1] = BigChain();
  for (const auto& mol : mols) EXPECT_EQ(KxWriteMolecule(out, *mol), KxWriteStatus::Written);
  return out.GetString();
}

void ReadWithLittleRoom(unsigned format, const std::string& text, bool goesOn) {
  kxmolistream in;
  if (!in.SetFormat(format) || !in.openstring(text)) Fail("no stream");
  std::vector<std::string> titles;
  {
    KxDefaultMol mol;
    FailingAllocations hook = FailingAllocations::HoldingAtMost(kRoom);
    while (KxReadMolecule(in, mol)) titles.push_back(mol.GetTitle());
  }
  const std::vector<std::string> expected =
      goesOn ? std::vector<std::string>{"first", "last"} : std::vector<std::string>{"first"};
  if (titles != expected) Fail("read " + std::to_string(titles.size()) + " molecules");
  if (in.GetErrorCount() != 1) Fail("errors counted: " + std::to_string(in.GetErrorCount()));
  if (in.SourceEnded() == goesOn) Fail("the source is given up otherwise");
}

// A big molecule in a source read with little room fails alone with a warning naming the
// record; reading goes on after it when it is one line. A reader that ran out of memory inside
// a record of several lines cannot tell where the next one starts: the rest of the source is
// given up.
TEST(AllocationFailureDeathTest, ABigMoleculeWithoutRoomFailsAloneWhereverItsRecordEnds) {
  const struct {
    unsigned format;
    bool goesOn;
    const char* said;
  } cases[] = {
      {KxFormat::SMI, true,
       "Not enough memory to read .* at byte [0-9]+ of .* in Canonical stereo SMILES format: it is skipped\\."},
      {KxFormat::SDF, false,
       "Not enough memory to read .* at byte [0-9]+ of .* in MDL SDF format: it and the rest of the source are "
       "not read\\."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(KxGetFormatName(c.format));
    const std::string text = WithBigMiddle(c.format);
    EXPECT_EXIT(
        {
          ChildResult child;
          ReadWithLittleRoom(c.format, text, c.goesOn);
          child.Exit();
        },
        testing::ExitedWithCode(0), c.said);
  }
}

void WriteWithLittleRoom(unsigned format, const char* extension) {
  std::unique_ptr<KxMCMolBase> big = BigChain();
  std::unique_ptr<KxMCMolBase> last = std::move(ThreeMolecules()[2]);
  // A file, as a text in memory would hold what the failed write left of its record.
  std::string path = std::string("/tmp/kx_allocation_failure_XXXXXX.") + extension;
  const int fd = mkstemps(&path[0], int(std::strlen(extension)) + 1);
  if (fd < 0) Fail("no file");
  close(fd);
  kxmolostream out;
  if (!out.open(path.c_str()) || out.GetFormat() != format) Fail("no stream");
  // The caches a first write of the process fills (the 2D layout's, say) are filled before.
  {
    kxmolostream warm;
    if (!warm.SetFormat(format) || !warm.openstring() || KxWriteMolecule(warm, *last) != KxWriteStatus::Written)
      Fail("no first write");
  }
  unsigned status, next;
  {
    FailingAllocations hook = FailingAllocations::HoldingAtMost(kRoom);
    status = KxWriteMolecule(out, *big);
  }
  // Room anew, as a write may leave what it perceived on the molecule.
  {
    FailingAllocations hook = FailingAllocations::HoldingAtMost(kRoom);
    next = KxWriteMolecule(out, *last);
  }
  out.close();
  std::vector<std::string> titles;
  {
    kxmolistream in(path.c_str());
    KxDefaultMol mol;
    while (KxReadMolecule(in, mol)) titles.push_back(mol.GetTitle());
  }
  unlink(path.c_str());
  if (status != KxWriteStatus::StreamFailed) Fail("status " + std::to_string(status));
  if (next != KxWriteStatus::Written) Fail("the next molecule: status " + std::to_string(next));
  // Nothing of the failed record is left before the next one.
  if (titles != std::vector<std::string>{"last"}) Fail(std::to_string(titles.size()) + " records written");
  if (big->NumAtoms() != kBigAtoms || big->GetTitle() != std::string("big")) Fail("the molecule changed");
}

// Written with little room, the big molecule fails alone: the write says so, writes none of it,
// and the stream takes the next molecule.
TEST(AllocationFailureDeathTest, ABigMoleculeWithoutRoomIsNotWrittenAlone) {
  const struct {
    unsigned format;
    const char* extension;
  } cases[] = {{KxFormat::SMI, "smi"}, {KxFormat::SDF, "sdf"}, {KxFormat::PDB, "pdb"}, {KxFormat::JSON, "json"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(KxGetFormatName(c.format));
    EXPECT_EXIT(
        {
          ChildResult child;
          WriteWithLittleRoom(c.format, c.extension);
          child.Exit();
        },
        testing::ExitedWithCode(0), "Not enough memory to write molecule \"big\" in .* format: it is not written\\.");
  }
}

}  // namespace allocation_failure_test
}  // namespace KxChem
