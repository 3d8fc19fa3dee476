#include "kxb/payload_streams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

#include "chem/model/atom_base.h"
#include "chem/model/default_mol.h"
#include "chem/perception/residue.h"
#include "chem/perception/residue_atom.h"
#include "grid/skew_grid.h"
#include "grid/vell_grid.h"
#include "kxb/grid_records_test_handler.h"
#include "kxb/mol_base_test_handler.h"
#include "kxb/record_dispatch.h"
#include "platform/file_names.h"
#include "platform/file_stream.h"
#include "platform/memory_stream.h"
#include "system/container.h"

namespace KxSystem {
namespace payload_streams_test {

// Large records made from nothing but their own numbers.
std::uint64_t Fingerprint(const std::string& bytes) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

// A skew grid whose values fill well over a stream buffer: two float sets and an int set of
// 40 x 36 x 24 points, a triclinic cell and generic data on both levels.
std::unique_ptr<KxSkewGrid> LargeSkewGrid() {
  auto skew = std::make_unique<KxSkewGrid>();
  KxVellGrid& grid = *skew->GetImpl().grid;
  grid.SetDimensions(40, 36, 24);
  grid.SetUnitCell(30, 40, 50, 70, 80, 100, 40, 36, 24);
  grid.SetNumFloatGrids(2);
  grid.SetNumIntGrids(1);
  float* f = grid.GetFloatMultiGrid().GetValues();
  for (unsigned i = 0; i < 2 * grid.GetSize(); ++i) f[i] = float(i % 1009) / 8 - 3;
  int* n = grid.GetIntMultiGrid().GetValues();
  for (unsigned i = 0; i < grid.GetSize(); ++i) n[i] = int(i % 977) * 5 - 7;
  grid.SetData<float>("SIGMA", 0.75f);
  skew->AddData<std::string>("origin", "fingerprint");
  return skew;
}

// A chain of 3000 atoms with names, types, charges, coordinates and a residue each: every
// molecule record it writes but the connection table is over a stream buffer.
std::unique_ptr<KxChem::KxDefaultMol> LargeMolecule() {
  auto mol = std::make_unique<KxChem::KxDefaultMol>();
  const char* const names[] = {"N", "CA", "C", "O", "CB"};
  const char* const residues[] = {"ALA", "GLY", "SER", "LYS", "TRP", "HOH"};
  std::vector<KxChem::KxAtomBase*> atoms;
  std::vector<float> xyz;
  for (unsigned i = 0; i < 3000; ++i) {
    KxChem::KxAtomBase* atom = mol->NewAtom(i % 5 == 3 ? 8 : i % 5 == 0 ? 7 : 6);
    atom->SetName(names[i % 5]);
    atom->SetType(i % 2 ? "C.3" : "N.am");
    atom->SetPartialCharge(float(i % 13) / 16 - 0.375f);
    KxChem::KxResidue r;
    r.SetName(residues[(i / 5) % 6]);
    r.SetResidueNumber(int(i / 5) + 1);
    r.SetSerialNumber(int(i) + 1);
    r.SetChainID(i < 1500 ? "A" : "BB");
    r.SetSubchainID(i % 7 ? "" : "X");
    r.SetEntityID(i < 1500 ? "1" : "2");
    r.SetBFactor(float(i % 50) / 4);
    r.SetOccupancy(i % 11 ? 1.0f : 0.5f);
    r.SetHetAtom(residues[(i / 5) % 6][0] == 'H');
    KxChem::KxAtomSetResidue(*atom, r);
    if (!atoms.empty()) mol->NewBond(atoms.back(), atom, 1);
    atoms.push_back(atom);
    for (float c : {float(i) * 0.5f, float(i % 17) - 8, float(i % 5) * 1.25f}) xyz.push_back(c);
  }
  mol->SetCoords(xyz.data());
  return mol;
}

// Bytes that differ from their neighbours at every offset, so that a piece out of place shows.
std::string Pattern(size_t n, unsigned seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = char((i * 131 + seed * 17 + i / 251) & 0xFF);
  return s;
}

// One payload written in every way a sink takes bytes: small writes through its buffer, blocks
// past it, blocks held by reference, size hints, and payloads moved in from nested sinks.
TEST(KXBPayloadStreams, EveryPieceComesOutInOrder) {
  struct Step {
    enum Kind { kWrite, kHold, kHint, kNested } kind;
    size_t size;
  };
  const std::vector<std::vector<Step>> cases = {
      {},
      {{Step::kWrite, 5}},
      {{Step::kWrite, 3}, {Step::kWrite, 70000}, {Step::kWrite, 1}},
      {{Step::kHold, 65536}, {Step::kWrite, 2}, {Step::kHold, 100}, {Step::kHold, 200000}},
      {{Step::kHint, 500000}, {Step::kWrite, 65535}, {Step::kWrite, 65537}, {Step::kHint, 10}, {Step::kWrite, 9}},
      {{Step::kWrite, 4}, {Step::kNested, 3}, {Step::kNested, 300000}, {Step::kWrite, 1}},
      {{Step::kNested, 150000}, {Step::kHold, 70000}, {Step::kNested, 0}, {Step::kWrite, 1u << 20}},
  };
  // Each step's bytes are kept until the payload is out: held blocks must outlive it.
  std::vector<std::string> blocks;
  for (size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(c);
    blocks.clear();
    std::string expected;
    KxKXBOutputLoan payload;
    for (const Step& step : cases[c]) {
      blocks.push_back(Pattern(step.size, unsigned(blocks.size())));
      const std::string& block = blocks.back();
      switch (step.kind) {
        case Step::kWrite: payload.stream().write(block); break;
        case Step::kHold: KxKXBWriteLasting(payload.stream(), block.data(), block.size()); break;
        case Step::kHint: payload.stream().reserve(step.size); continue;
        case Step::kNested: {
          // Two levels down, as a grid's values lie in its multi-grid's record in its own.
          KxKXBOutputLoan inner;
          inner.stream().put('<');
          KxKXBWriteLasting(inner.stream(), block.data(), block.size());
          KxKXBOutputLoan outer;
          ASSERT_TRUE(inner.MoveTo(outer.stream()));
          EXPECT_EQ(inner.size(), 0u) << "a moved payload leaves its sink empty";
          outer.stream().put('>');
          ASSERT_TRUE(outer.MoveTo(payload.stream()));
          expected += "<" + block + ">";
          continue;
        }
      }
      expected += block;
    }
    EXPECT_EQ(payload.size(), expected.size());
    EXPECT_EQ(payload.stream().tell(), int64_t(expected.size()));
    KxPlatform::kxosstream out;
    out.put('!');
    ASSERT_TRUE(payload.MoveTo(out));
    EXPECT_TRUE(out.str() == "!" + expected) << "the payload differs";
    EXPECT_EQ(payload.size(), 0u);
    payload.stream().write("again", 5);
    EXPECT_EQ(payload.bytes(), "again") << "an emptied sink takes a payload of its own";
  }
}

// The joined form and the moved form agree, and a file takes a payload as a string does.
TEST(KXBPayloadStreams, JoinedBytesAgreeWithMovedBytes) {
  const std::string big = Pattern(300000, 7), small = Pattern(10, 8);
  const auto fill = [&](KxKXBOutputLoan& loan) {
    loan.stream().write(small);
    KxKXBWriteLasting(loan.stream(), big.data(), big.size());
    loan.stream().write(big);
    loan.stream().write(small);
  };
  const std::string expected = small + big + big + small;
  KxKXBOutputLoan joined;
  fill(joined);
  EXPECT_TRUE(joined.bytes() == expected);
  EXPECT_TRUE(joined.bytes() == expected) << "joining twice changes nothing";

  const std::string path = ::testing::TempDir() + "kx_payload_streams_test_" + std::to_string(::getpid()) + ".bin";
  {
    KxKXBOutputLoan moved;
    fill(moved);
    KxPlatform::kxofstream file;
    ASSERT_TRUE(file.open(path.c_str()));
    ASSERT_TRUE(moved.MoveTo(file));
  }
  KxPlatform::kxifstream in;
  ASSERT_TRUE(in.open(path.c_str()));
  std::string back;
  in >> back;
  EXPECT_TRUE(back == expected);
  in.close();
  KxPlatform::KxUnlink(path);
}

TEST(KXBPayloadStreams, PayloadsOfMemoryStreamsAreReadInPlace) {
  const std::string bytes = "0123456789";
  KxPlatform::kxisstream caller;
  ASSERT_TRUE(caller.open(bytes.data(), bytes.size(), false));
  caller.get();
  EXPECT_EQ(KxKXBLoanedBytes(caller, 4), reinterpret_cast<const unsigned char*>(bytes.data()) + 1);
  EXPECT_EQ(caller.tell(), 5);
  EXPECT_EQ(KxKXBLoanedBytes(caller, 6), nullptr) << "more than is left";
  EXPECT_EQ(caller.tell(), 5);

  KxKXBInputLoan loan(bytes.data() + 2, 8);
  EXPECT_EQ(KxKXBLoanedBytes(loan.stream(), 8), reinterpret_cast<const unsigned char*>(bytes.data()) + 2);
  KxPlatform::kxifstream file;
  EXPECT_EQ(KxKXBLoanedBytes(file, 0), nullptr) << "only memory streams lend their bytes";
}

// Each thread lends from its own pool, loans nested; a loan from a thread-local object that the
// thread destroys after its pool (made before the thread's first loan) is served from the heap
// and reads and writes as any other.
TEST(KXBPayloadStreams, LoansOnThreadsAndAfterTheirPoolIsGone) {
  struct LateLoan {
    std::string* seen = nullptr;
    ~LateLoan() {
      const std::string bytes = "late";
      KxKXBInputLoan in(bytes.data(), bytes.size());
      std::string got(bytes.size(), '\0');
      got.resize(in.stream().read(&got[0], got.size()));
      KxKXBOutputLoan out;
      out.stream().write(got);
      if (seen) *seen = out.bytes();
    }
  };
  constexpr int kThreads = 4;
  std::vector<std::string> seen(kThreads), mismatches(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&seen, &mismatches, t] {
      thread_local LateLoan late;
      late.seen = &seen[t];
      const std::string outer = "outer " + std::to_string(t);
      for (int round = 0; round < 200; ++round) {
        KxKXBInputLoan a(outer.data(), outer.size());
        KxKXBInputLoan b("inner", 5);
        KxKXBOutputLoan sink;
        char first[5] = {};
        b.stream().read(first, 5);
        sink.stream().write(first, 5);
        std::string rest(outer.size(), '\0');
        a.stream().read(&rest[0], rest.size());
        sink.stream().write(rest);
        if (sink.bytes() != "inner" + outer) mismatches[t] = sink.bytes();
      }
    });
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(mismatches[t], "") << "thread " << t;
    EXPECT_EQ(seen[t], "late") << "thread " << t;
  }
}

// Large grids and molecules come out byte for byte as before the payloads held and moved their
// pieces (fingerprints recorded from the writers that copied every level), and read back.
TEST(KXBPayloadStreams, LargeRecordsKeepTheirBytes) {
  const auto written = [](const auto& object, const KxBinaryIOHandler& handler) {
    KxPlatform::kxosstream out;
    EXPECT_TRUE(KxWriteKXBObject(out, object, handler));
    return out.str();
  };
  const KxBinaryIOHandler& grids = kxb_test::GridKXBHandler();
  const auto skew = LargeSkewGrid();
  const std::string skewBytes = written(*skew, grids);
  EXPECT_EQ(skewBytes.size(), 415140u);
  EXPECT_EQ(Fingerprint(skewBytes), 0x9F6B4C21C756450Dull);
  KxSkewGrid back;
  KxPlatform::kxisstream in;
  in.open(skewBytes.data(), skewBytes.size(), false);
  ASSERT_EQ(KxBinaryReadRecord(in, back, grids), KXBSuccess);
  EXPECT_TRUE(written(back, grids) == skewBytes) << "a second write differs";

  KxContainer holder;
  holder.AddData<KxSkewGrid>("map", *skew);
  holder.AddData<int>("n", 3);
  const std::string held = written(static_cast<const KxBase&>(holder), grids);
  EXPECT_EQ(held.size(), 415214u);
  EXPECT_EQ(Fingerprint(held), 0x8B64CE05CB145FCDull);

  const auto mol = LargeMolecule();
  const KxBinaryIOHandler& mols = kxb_test::KxMolRecordTestHandler();
  const std::string molBytes = written(static_cast<const KxChem::KxMolBase&>(*mol), mols);
  EXPECT_EQ(molBytes.size(), 398426u);
  EXPECT_EQ(Fingerprint(molBytes), 0xFE198596D82EAC43ull);
  KxChem::KxDefaultMol molBack;
  in.open(molBytes.data(), molBytes.size(), false);
  ASSERT_EQ(KxBinaryReadRecord<KxChem::KxMolBase>(in, molBack, mols), KXBSuccess);
  EXPECT_TRUE(written(static_cast<const KxChem::KxMolBase&>(molBack), mols) == molBytes) << "a second write differs";
}

}  // namespace payload_streams_test
}  // namespace KxSystem
