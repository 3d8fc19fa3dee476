// The one source that holds the implementations of gemmi's writers.
#define GEMMI_WRITE_IMPLEMENTATION
#include <gemmi/to_mmcif.hpp>
#include <gemmi/to_pdb.hpp>
#undef GEMMI_WRITE_IMPLEMENTATION
