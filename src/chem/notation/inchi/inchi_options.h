// What an InChI or InChIKey is made with: the options record, its making from the output
// flavour of the InChI formats, and the option text handed to the InChI library.
#pragma once

#include <memory>
#include <string>

namespace KxChem {

// Output flavour bits of the InChI and InChIKey formats (default 0x4082 for both).
namespace KxOFlavor {
namespace INCHI {
enum : unsigned {
  AddHydrogens = 0x1,     // else "DoNotAddH"
  Stereo = 0x2,           // stereo layers; else "SNon" unless relative or racemic is asked for
  PerceiveStereo = 0x4,   // the writer perceives chirality first
  FixedHydrogens = 0x8,   // "FixedH"
  ReconnectMetals = 0x10, // "RecMet"
  RelativeStereo = 0x20,  // "SRel"
  RacemicStereo = 0x40,   // "SRac", when relative stereo is not asked for
  Title = 0x80,           // the writer appends a blank and the title
};
}  // namespace INCHI
}  // namespace KxOFlavor

struct KxInChIOptions {
  bool ProduceKey = false;  // KxCreateInChI answers the InChIKey instead of the InChI
  bool AddHydrogens = false;
  bool Stereo = false;
  bool RelativeStereo = false;
  bool RacemicStereo = false;
  bool PerceiveStereo = false;
  bool FixedHydrogens = false;
  bool ReconnectMetals = false;
  int TimeOut = 60;  // seconds the library may spend on one molecule; 0 for no limit

  // The two flags the writers read before generation.
  bool GetPerceiveStereo() const { return PerceiveStereo; }
  bool GetStereo() const { return Stereo; }
};

// Flags from the flavour bits above; the key off and the time-out 60 s.
std::unique_ptr<KxInChIOptions> KxMakeInChIOptions(unsigned flavor);

// Each option as a blank, "/" and its word: DoNotAddH; SRel, else SRac, else SNon; FixedH;
// RecMet; W and the time-out. The default flavour gives " /DoNotAddH /W60".
std::string KxMakeInChIOptionText(const KxInChIOptions& options);

}  // namespace KxChem
