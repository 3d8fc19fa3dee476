// The one lock under which every call into the InChI library runs: the library keeps global
// state and is not safe to enter from two threads at once.
#pragma once

#include <mutex>

namespace KxChem {

// Created on first use, destroyed at exit; shared by generation, keys and parsing.
std::mutex& KxInChILibraryMutex();

}  // namespace KxChem
