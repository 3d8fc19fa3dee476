// Speed of query molecules beside the default molecule: a query made from and copied from a
// 100,000-atom molecule, against the default molecule's own copy over the same pools.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/query_mol.h"
#include "system/iter_handle.h"

using namespace KxChem;
using KxSystem::KxIter;

namespace {

constexpr unsigned kAtoms = 100000;

// Answers yes to everything: the cheapest expression, so the copy measures the shell.
class AnyExpr : public KxExprBase {
 public:
  const KxExprTriState& IsEquivalent(const KxBondBase*) const override { return KxExprTriState::True; }
  const KxExprTriState& IsEquivalent(const KxAtomBase*) const override { return KxExprTriState::True; }
  KxExprBase* CreateCopy() const override { return new AnyExpr(*this); }
  int32_t GetKind() const override { return 4; }
};

// A ring of kAtoms carbons and nitrogens, each atom with its own coordinates and a name.
const KxDefaultMol& Ring() {
  static const KxDefaultMol* ring = [] {
    auto* mol = new KxDefaultMol;
    std::vector<KxAtomBase*> atoms;
    atoms.reserve(kAtoms);
    for (unsigned i = 0; i < kAtoms; ++i) {
      KxAtomBase* a = mol->NewAtom(i % 7 == 0 ? 7 : 6);
      float xyz[3] = {float(i), float(i % 100), float(i % 10)};
      mol->SetAtomCoords(a, xyz);
      a->SetName(i % 7 == 0 ? " N  " : " C  ");
      atoms.push_back(a);
    }
    for (unsigned i = 0; i < kAtoms; ++i) mol->NewBond(atoms[i], atoms[(i + 1) % kAtoms], 1);
    return mol;
  }();
  return *ring;
}

const KxDefaultQMol& QueryWithExprs() {
  static const KxDefaultQMol* query = [] {
    auto* q = new KxDefaultQMol(Ring());
    const AnyExpr any;
    for (KxIter<KxQAtomBase> a(q->GetQAtoms()); a; ++a) a->SetExpr(any);
    for (KxIter<KxQBondBase> b(q->GetQBonds()); b; ++b) b->SetExpr(any);
    return q;
  }();
  return *query;
}

void BM_CopyDefaultMol(benchmark::State& state) {
  const KxDefaultMol& mol = Ring();
  for (auto _ : state) {
    KxDefaultMol copy(mol);
    benchmark::DoNotOptimize(copy.NumAtoms());
  }
  state.SetItemsProcessed(state.iterations() * kAtoms);
}
BENCHMARK(BM_CopyDefaultMol)->Unit(benchmark::kMillisecond);

// The same through CreateCopy: the molecule object itself on the heap.
void BM_CreateCopyDefaultMol(benchmark::State& state) {
  const KxDefaultMol& mol = Ring();
  for (auto _ : state) {
    std::unique_ptr<KxMolBase> copy(mol.CreateCopy());
    benchmark::DoNotOptimize(copy->NumAtoms());
  }
  state.SetItemsProcessed(state.iterations() * kAtoms);
}
BENCHMARK(BM_CreateCopyDefaultMol)->Unit(benchmark::kMillisecond);

// The query benchmarks below copy a molecule that the copy engine built; a source built that
// way is slower to copy than one built atom by atom (its members and their data lie apart in
// memory), so this is the default molecule's figure to set them against.
void BM_CopyCopiedDefaultMol(benchmark::State& state) {
  const KxDefaultMol copied(Ring());
  for (auto _ : state) {
    KxDefaultMol copy(copied);
    benchmark::DoNotOptimize(copy.NumAtoms());
  }
  state.SetItemsProcessed(state.iterations() * kAtoms);
}
BENCHMARK(BM_CopyCopiedDefaultMol)->Unit(benchmark::kMillisecond);

void BM_MakeQueryFromMol(benchmark::State& state) {
  const KxDefaultMol& mol = Ring();
  for (auto _ : state) {
    KxDefaultQMol query(mol);
    benchmark::DoNotOptimize(query.NumAtoms());
  }
  state.SetItemsProcessed(state.iterations() * kAtoms);
}
BENCHMARK(BM_MakeQueryFromMol)->Unit(benchmark::kMillisecond);

void BM_CopyQuery(benchmark::State& state) {
  const KxDefaultQMol query(Ring());
  for (auto _ : state) {
    KxDefaultQMol copy(query);
    benchmark::DoNotOptimize(copy.NumAtoms());
  }
  state.SetItemsProcessed(state.iterations() * kAtoms);
}
BENCHMARK(BM_CopyQuery)->Unit(benchmark::kMillisecond);

void BM_CreateCopyQuery(benchmark::State& state) {
  const KxDefaultQMol query(Ring());
  for (auto _ : state) {
    std::unique_ptr<KxQMolBase> copy(query.CreateCopy());
    benchmark::DoNotOptimize(copy->NumAtoms());
  }
  state.SetItemsProcessed(state.iterations() * kAtoms);
}
BENCHMARK(BM_CreateCopyQuery)->Unit(benchmark::kMillisecond);

// Every atom and bond with an expression: the copy also walks both molecules in step and
// copies 200,000 expressions.
void BM_CopyQueryWithExprs(benchmark::State& state) {
  const KxDefaultQMol& query = QueryWithExprs();
  for (auto _ : state) {
    std::unique_ptr<KxQMolBase> copy(query.CreateCopy());
    benchmark::DoNotOptimize(copy->NumAtoms());
  }
  state.SetItemsProcessed(state.iterations() * kAtoms);
}
BENCHMARK(BM_CopyQueryWithExprs)->Unit(benchmark::kMillisecond);

}  // namespace
