// Throughput of the KXB container functors: a group reader and a collect writer over 10^5
// small records in one container, and over 10^5 containers of one per-atom-sized record each
// (the cost per container: payload buffer, stream loan, tag and length). Writes go to a
// discarding stream, so that the figures are the functors' and not the output string's.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "kxb/binary_io_handler.h"
#include "kxb/collect_write_fxn.h"
#include "kxb/group_read_fxn.h"
#include "kxb/kxb_length.h"
#include "kxb/kxb_tag.h"
#include "kxb/record_dispatch.h"
#include "platform/byte_stream.h"
#include "platform/memory_stream.h"
#include "system/container.h"

using namespace KxSystem;

namespace {

constexpr unsigned kRecords = 100000;
constexpr size_t kAtomPayload = 40;

// Frames a payload as tag, length, bytes. The result can itself be a payload: the benchmarks below
// nest one call in another to build a container around field records.
std::string Record(const char* name, const std::string& payload) {
  KxPlatform::kxosstream out;
  KXBWriteTag(out, name);
  KXBWriteDataLength(out, static_cast<uint64_t>(payload.size()));
  out.write(payload);
  return out.str();
}

// Consumes a record's payload, as a field reader would.
class FieldReader : public KxReadFxn<KxContainer> {
 public:
  // Must equal the name the benchmarks pass to Record for the inner records.
  const char* GetTag() const override { return "KxAtomField"; }
  KxReadFxnBase* CreateCopy() const override { return new FieldReader; }
  KXBReturn Read(KxPlatform::kxistream& in, KxContainer&, size_t length, const KxBinaryIOHandler&) const override {
    // Skipping exactly length bytes leaves the stream at the next record. A failed skip is
    // reported as a wrong size.
    return in.skip(static_cast<int64_t>(length)) ? KXBSuccess : KXBIncorrectSize;
  }
};

// Writes count records of size bytes each.
class FieldWriter : public KxWriteFxn<KxContainer> {
 public:
  // The record is framed once here, so Write only has to copy finished bytes and the framing of
  // the field does not enter the timing.
  FieldWriter(unsigned count, size_t size) : m_record(Record("KxAtomField", std::string(size, 'f'))), m_count(count) {}
  const char* GetTag() const override { return "KxAtomField"; }
  KxWriteFxnBase* CreateCopy() const override { return new FieldWriter(*this); }
  // Puts the same record out m_count times back to back, whatever the container holds, and reports
  // success without checking the stream.
  bool Write(KxPlatform::kxostream& out, const KxContainer&, const KxBinaryIOHandler&) const override {
    for (unsigned i = 0; i < m_count; ++i) out.write(m_record);
    return true;
  }

 private:
  std::string m_record;
  unsigned m_count;
};

// Built on first use and shared by the benchmarks, which fetch it before their timed loops. The
// field reader is registered on the handler beside the group reader, not inside it.
const KxBinaryIOHandler& Handler() {
  static const KxBinaryIOHandler handler = [] {
    KxBinaryIOHandler h;
    h.AddReader(KxGroupReadFxn<KxContainer, KxContainer>("KxContainer"));
    h.AddReader(FieldReader());
    return h;
  }();
  return handler;
}

// Reads top-level records until the stream has no next byte or a read fails. One big container
// therefore takes a single pass of the loop, while 100000 small ones take 100000 passes. Each
// iteration starts with an empty container and a newly opened stream over the same bytes, which
// must outlive it.
void ReadAll(benchmark::State& state, const std::string& bytes) {
  const KxBinaryIOHandler& handler = Handler();
  for (auto _ : state) {
    KxContainer c;
    KxPlatform::kxisstream in;
    in.open(bytes.data(), bytes.size(), false);
    KXBReturn status = KXBSuccess;
    while (status == KXBSuccess && in.peek() >= 0) status = KxBinaryReadRecord(in, c, handler);
    if (status != KXBSuccess) state.SkipWithError("read failed");
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_GroupReadSmallRecords(benchmark::State& state) {
  std::string records;
  // Every payload is 8 bytes, the size BM_CollectWriteSmallRecords also writes, so the two
  // benchmarks handle field records of the same shape.
  for (unsigned i = 0; i < kRecords; ++i) records += Record("KxAtomField", "12345678");
  ReadAll(state, Record("KxContainer", records));
}
BENCHMARK(BM_GroupReadSmallRecords)->Unit(benchmark::kMillisecond);

void BM_GroupReadPerAtomContainers(benchmark::State& state) {
  // A container holding one field record of 40 payload bytes, framed once and then repeated, so
  // the setup does not frame it 100000 times.
  const std::string one = Record("KxContainer", Record("KxAtomField", std::string(kAtomPayload, 'a')));
  std::string bytes;
  for (unsigned i = 0; i < kRecords; ++i) bytes += one;
  ReadAll(state, bytes);
}
BENCHMARK(BM_GroupReadPerAtomContainers)->Unit(benchmark::kMillisecond);

void BM_CollectWriteSmallRecords(benchmark::State& state) {
  KxCollectWriteFxn<KxContainer> writer(false, "", "KxContainer");
  // A single writer call emits all 100000 records, so the container is opened and closed once per
  // iteration.
  writer.AddWriter(FieldWriter(kRecords, 8));
  const KxBinaryIOHandler& handler = Handler();
  const KxContainer c;
  int64_t bytes = 0;
  for (auto _ : state) {
    KxPlatform::kxostream sink;
    writer.Write(sink, c, handler);
    // The position after writing is the iteration's output size. It is the same in each iteration,
    // so the last value can be multiplied by the iteration count.
    bytes = sink.tell();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}
BENCHMARK(BM_CollectWriteSmallRecords)->Unit(benchmark::kMillisecond);

void BM_CollectWritePerAtomContainers(benchmark::State& state) {
  KxCollectWriteFxn<KxContainer> writer(false, "", "KxContainer");
  writer.AddWriter(FieldWriter(1, kAtomPayload));
  const KxBinaryIOHandler& handler = Handler();
  const KxContainer c;
  int64_t bytes = 0;
  for (auto _ : state) {
    KxPlatform::kxostream sink;
    // All containers go into one sink, so the position read afterwards covers the 100000 of them.
    // The writer is built before the loop and reused, which leaves its construction out of the
    // cost per container.
    for (unsigned i = 0; i < kRecords; ++i) writer.Write(sink, c, handler);
    bytes = sink.tell();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}
BENCHMARK(BM_CollectWritePerAtomContainers)->Unit(benchmark::kMillisecond);

}  // namespace
