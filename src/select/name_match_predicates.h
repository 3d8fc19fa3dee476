// Atom functors that compare the atom name or residue name with a fixed text, optionally
// ignoring case and surrounding blanks; no wildcards.
#pragma once

#include <string>

#include "system/unary_function.h"

namespace KxChem {
class KxAtomBase;
}

namespace KxSel {

// Lower-cases bytes unless case-sensitive (plain ASCII mapping), then trims spaces and tabs
// at both ends unless whitespace-sensitive.
std::string NormaliseName(const std::string& text, bool caseSensitive, bool whitespaceSensitive);

class KxHasResidueName : public KxSystem::KxUnaryPredicate<KxChem::KxAtomBase> {
 public:
  explicit KxHasResidueName(const std::string& text, bool caseSensitive = false,
                            bool whitespaceSensitive = false);
  KxHasResidueName(const KxHasResidueName& other) = default;

  // An atom without a residue record is compared as residue "UNL".
  bool operator()(const KxChem::KxAtomBase& atom) const override;
  KxHasResidueName* CreateCopy() const override { return new KxHasResidueName(*this); }

 private:
  std::string m_pattern;
  bool m_caseSensitive;
  bool m_whitespaceSensitive;
};

class KxHasAtomNameAdvanced : public KxSystem::KxUnaryPredicate<KxChem::KxAtomBase> {
 public:
  explicit KxHasAtomNameAdvanced(const std::string& text, bool caseSensitive = false,
                                 bool whitespaceSensitive = false);
  KxHasAtomNameAdvanced(const KxHasAtomNameAdvanced& other) = default;

  bool operator()(const KxChem::KxAtomBase& atom) const override;
  KxHasAtomNameAdvanced* CreateCopy() const override { return new KxHasAtomNameAdvanced(*this); }

 private:
  std::string m_pattern;
  bool m_caseSensitive;
  bool m_whitespaceSensitive;
};

}  // namespace KxSel
