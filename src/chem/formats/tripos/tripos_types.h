// The Tripos atom type vocabulary: the 44 type texts and the lookup of a text's index.
#pragma once

namespace KxChem {

// Index 0 ("Du") stands for no Tripos type.
constexpr unsigned KxTriposTypeCount = 44;
extern const char* const KxTriposTypeNames[KxTriposTypeCount];

// Indices the typing and the MOL2 rules refer to by name.
namespace KxTriposType {
enum : unsigned {
  Du = 0, Al = 1, Br = 2, C1 = 3, C2 = 4, C3 = 5, Car = 6, Ccat = 7, Ca = 8, Cl = 9, F = 10,
  H = 11, I = 12, K = 13, Li = 14, Lp = 15, N1 = 16, N2 = 17, N3 = 18, N4 = 19, Nam = 20,
  Nar = 21, Npl3 = 22, Na = 23, O2 = 24, O3 = 25, Oco2 = 26, P3 = 27, S2 = 28, S3 = 29, So = 30,
  So2 = 31, Si = 32, Cu = 33, Cooh = 34, Croh = 35, Crth = 36, Fe = 37, Mg = 38, Mn = 39,
  Mo = 40, Se = 41, Sn = 42, Zn = 43,
};
}  // namespace KxTriposType

// The index 1 to 43 of a type text, 0 for any other text (also "Du" and null). The first
// character matches in either case, as do further letters ("c.AR" is "C.ar", "CL" is "Cl");
// digits and "." match exactly, and nothing may follow the type ("H.spc" is none).
unsigned KxTriposTypeIndex(const char* text);

}  // namespace KxChem
