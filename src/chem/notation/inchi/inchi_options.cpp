/*
 * Turns flavour bits into an options record, and a record into the option text for the library.
 * The record stands between the two steps, so a caller can change fields such as TimeOut before
 * the text is made.
 */
#include "chem/notation/inchi/inchi_options.h"

namespace KxChem {

namespace F = KxOFlavor::INCHI;

// Bits without a field here leave no trace: 0x4082 sets Stereo alone.
std::unique_ptr<KxInChIOptions> KxMakeInChIOptions(unsigned flavor) {
  auto options = std::make_unique<KxInChIOptions>();
  options->AddHydrogens = (flavor & F::AddHydrogens) != 0;
  options->Stereo = (flavor & F::Stereo) != 0;
  options->PerceiveStereo = (flavor & F::PerceiveStereo) != 0;
  options->FixedHydrogens = (flavor & F::FixedHydrogens) != 0;
  options->ReconnectMetals = (flavor & F::ReconnectMetals) != 0;
  options->RelativeStereo = (flavor & F::RelativeStereo) != 0;
  options->RacemicStereo = (flavor & F::RacemicStereo) != 0;
  return options;
}

std::string KxMakeInChIOptionText(const KxInChIOptions& options) {
  std::string text;
  if (!options.AddHydrogens) text += " /DoNotAddH";
  // At most one stereo word is written, in this order of precedence.
  if (options.RelativeStereo)
    text += " /SRel";
  else if (options.RacemicStereo)
    text += " /SRac";
  else if (!options.Stereo)
    text += " /SNon";
  if (options.FixedHydrogens) text += " /FixedH";
  if (options.ReconnectMetals) text += " /RecMet";
  if (options.TimeOut != 0) text += " /W" + std::to_string(options.TimeOut);
  return text;
}

}  // namespace KxChem
