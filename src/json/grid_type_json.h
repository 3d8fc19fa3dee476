// Grid-type codes as the texts grid documents carry.
#pragma once

#include <string>

namespace KxSystem {

// The name of a code 0 to 5; another code warns and gives "Generic".
const char* KxEncodeGridType(int type);
// The code of a name (compared exactly); another text warns and gives 0.
int KxDecodeGridType(const std::string& text);

}  // namespace KxSystem
