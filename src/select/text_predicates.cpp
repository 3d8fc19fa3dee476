#include "select/text_predicates.h"

#include <utility>

#include "chem/model/elements.h"
#include "select/text_helpers.h"

namespace KxSel {

NamePredicate::NamePredicate(std::string pattern)
    : m_pattern(std::move(pattern)), m_hasWildcard(KxSel::HasWildcard(m_pattern)) {}

std::string NamePredicate::ToString() const { return "name " + m_pattern; }

ResnPredicate::ResnPredicate(std::string pattern)
    : m_pattern(std::move(pattern)), m_hasWildcard(KxSel::HasWildcard(m_pattern)) {}

std::string ResnPredicate::ToString() const { return "resn " + m_pattern; }

ChainPredicate::ChainPredicate(std::string value) : m_value(std::move(value)) {}

std::string ChainPredicate::ToString() const { return "chain " + m_value; }

AltPredicate::AltPredicate(std::string value) : m_value(std::move(value)) {}

std::string AltPredicate::ToString() const { return "alt " + m_value; }

ElemPredicate::ElemPredicate(const std::string& symbol)
    : m_atomicNum(static_cast<int32_t>(KxChem::KxGetAtomicNum(symbol.c_str()))),
      m_symbol(NormaliseElementSymbol(symbol)) {}

std::string ElemPredicate::ToString() const { return "elem " + m_symbol; }

}  // namespace KxSel
