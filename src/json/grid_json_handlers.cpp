/*
 * Connects grids held as generic data to the JSON grid functions, with one handler for each grid
 * type. Each handler writes its own type, singly or as a vector, and both produce objects of type
 * "grid". Reading is done by the skew handler alone, which looks for a "unitcell" to decide which
 * type to build and stores the result in the target only after it has been read in full. Both
 * handlers are registered during static initialisation.
 */
#include "json/grid_json_handlers.h"

#include <vector>

#include "grid/scalar_grid.h"
#include "grid/skew_grid.h"
#include "json/grid_json.h"
#include "json/json_getters.h"
#include "json/json_handler_registry.h"
#include "json/json_rapidjson.h"
#include "json/json_store_values.h"
#include "system/error_handler.h"

namespace KxSystem {
namespace {

// The cast is unchecked: the entry must really hold a T, which rests on the handler having been
// chosen by the matching type id.
template <class T>
const T& GridEntryValue(const KxBaseData& entry) {
  return static_cast<const KxBaseDataT<T>&>(entry).GetValue();
}

// A grid the writer refuses (it has warned) is written as null, which the generic-data reader
// passes over; a vector holding one, likewise.
template <class Grid>
void WriteGrid(const KxBaseData& entry, KxJSONWriter& writer, unsigned flags) {
  // A refused grid has written nothing, so the null becomes the single value at this place and the
  // surrounding JSON stays well formed.
  if (!KxWriteGridJSON(writer, GridEntryValue<Grid>(entry), flags)) writer.Null();
}

template <class Grid>
void WriteGridArray(const KxBaseData& entry, KxJSONWriter& writer, unsigned flags) {
  // The callback passes on the writer's result, so a grid that is not finite is reported to the
  // array helper as false.
  KxWriteJSONArrayOrNull(writer, GridEntryValue<std::vector<Grid>>(entry),
                         [&](KxJSONWriter& array, const Grid& grid) { return KxWriteGridJSON(array, grid, flags); });
}

}  // namespace

bool KxScalarGridJSONHandler::Read(KxBase&, const std::string&, const KxJSONValue&) const {
  KxWarning("JSON: Internal error, scalargrid Read handler called");
  return false;
}

bool KxScalarGridJSONHandler::VRead(KxBase&, const std::string&, const KxJSONValue&, bool) const {
  KxWarning("JSON: Internal error, scalargrid VRead handler called");
  return false;
}

void KxScalarGridJSONHandler::Write(const KxBaseData& entry, KxJSONWriter& writer, unsigned flags) const {
  WriteGrid<KxScalarGrid>(entry, writer, flags);
}

void KxScalarGridJSONHandler::VWrite(const KxBaseData& entry, KxJSONWriter& writer, unsigned flags) const {
  WriteGridArray<KxScalarGrid>(entry, writer, flags);
}

std::uint64_t KxScalarGridJSONHandler::GetDataTypeId() const { return KxTypeId<KxScalarGrid>(); }
std::uint64_t KxScalarGridJSONHandler::GetVectorDataTypeId() const { return KxTypeId<std::vector<KxScalarGrid>>(); }

bool KxSkewGridJSONHandler::Read(KxBase& target, const std::string& key, const KxJSONValue& object) const {
  KxJSONResult<const KxJSONValue*> cell = KxJSONGetArray(object, "unitcell", false);
  // A "unitcell" that is not an array fails the read; it is not taken as a sign of a scalar grid.
  if (cell.error) return false;
  if (cell.found) {
    // Filled as a local and handed over only on success, so a failed read adds nothing to the
    // target.
    KxSkewGrid grid;
    if (!KxReadSkewGridJSONObjectWithCell(grid, object)) return false;
    target.SetData<KxSkewGrid>(key, grid);
    return true;
  }
  KxScalarGrid grid;
  if (!KxReadGridJSONObject(grid, object, true)) return false;
  target.SetData<KxScalarGrid>(key, grid);
  return true;
}

bool KxSkewGridJSONHandler::VRead(KxBase& target, const std::string& key, const KxJSONValue& array,
                                  bool several) const {
  // The first pass only notes which elements have a cell, because the type of the whole vector
  // depends on all of them.
  std::vector<bool> hasCell;
  hasCell.reserve(array.Size());
  for (const rapidjson::Value& element : array.GetArray()) {
    KxJSONResult<const KxJSONValue*> cell = KxJSONGetArray(KxAsJSONValue(element), "unitcell", false);
    if (cell.error) return false;
    hasCell.push_back(cell.found);
  }
  // Sized for the whole array so that indices match the elements; the slots of skew elements stay
  // default and are not used.
  std::vector<KxScalarGrid> scalars(array.Size());
  bool anySkew = false;
  for (rapidjson::SizeType i = 0; i < array.Size(); ++i) {
    if (hasCell[i]) {
      anySkew = true;
      continue;
    }
    if (!KxReadGridJSONObject(scalars[i], KxAsJSONValue(array[i]), true)) return false;
  }
  // An empty array also ends here and is stored as an empty vector of scalar grids.
  if (!anySkew) {
    KxStoreJSONValues(target, KxGetTag(key), scalars, several);
    return true;
  }
  // A converted grid keeps its generic data on the skew grid itself, where the writer looks.
  std::vector<KxSkewGrid> grids;
  grids.reserve(array.Size());
  // Builds the skew vector in element order. For scalar, skew, scalar, hasCell is false, true,
  // false: elements 0 and 2 are converted from scalars read above, and element 1 is read here for
  // the first time.
  for (rapidjson::SizeType i = 0; i < array.Size(); ++i) {
    if (!hasCell[i]) {
      grids.emplace_back(scalars[i]);
      continue;
    }
    grids.emplace_back();
    // Fills the element just added in place; a failure returns before anything is stored.
    if (!KxReadSkewGridJSONObjectWithCell(grids.back(), KxAsJSONValue(array[i]))) return false;
  }
  KxStoreJSONValues(target, KxGetTag(key), grids, several);
  return true;
}

void KxSkewGridJSONHandler::Write(const KxBaseData& entry, KxJSONWriter& writer, unsigned flags) const {
  WriteGrid<KxSkewGrid>(entry, writer, flags);
}

void KxSkewGridJSONHandler::VWrite(const KxBaseData& entry, KxJSONWriter& writer, unsigned flags) const {
  WriteGridArray<KxSkewGrid>(entry, writer, flags);
}

std::uint64_t KxSkewGridJSONHandler::GetDataTypeId() const { return KxTypeId<KxSkewGrid>(); }
std::uint64_t KxSkewGridJSONHandler::GetVectorDataTypeId() const { return KxTypeId<std::vector<KxSkewGrid>>(); }

namespace {
// The constants exist so that their initialisers run and register the handlers; each handler is
// created with new, handed to the registry and not deleted here.
const bool kScalarGridHandlerRegistered = KxRegisterJSONHandler(new KxScalarGridJSONHandler);
const bool kSkewGridHandlerRegistered = KxRegisterJSONHandler(new KxSkewGridJSONHandler);
}  // namespace

}  // namespace KxSystem
