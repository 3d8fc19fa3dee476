// The residue record: which residue, chain, entity and model an atom belongs to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "system/type_id.h"

namespace KxChem {

// A plain value type; an atom keeps one as generic data under tag 35.
class KxResidue {
public:
  KxResidue() = default;

  const std::string& GetName() const { return m_name; }
  float GetOccupancy() const { return m_occupancy; }
  float GetBFactor() const { return m_bfactor; }
  int GetResidueNumber() const { return m_resnum; }
  int GetSerialNumber() const { return m_serial; }
  int GetModelNumber() const { return m_model; }
  int GetFragmentNumber() const { return m_fragment; }
  uint32_t GetSecondaryStructure() const { return m_secstruct; }
  char GetAlternateLocation() const { return m_altloc; }
  char GetInsertCode() const { return m_icode; }
  bool IsHetAtom() const { return m_hetatm; }
  int GetLabelSeqNumber() const { return m_labelSeq; }
  const std::string& GetSubchainID() const { return m_subchain; }
  const std::string& GetChainID() const { return m_chain; }
  const std::string& GetEntityID() const { return m_entity; }

  void SetName(const std::string& name) { m_name = name; }
  void SetOccupancy(float v) { m_occupancy = v; }
  void SetBFactor(float v) { m_bfactor = v; }
  void SetResidueNumber(int v) { m_resnum = v; }
  void SetSerialNumber(int v) { m_serial = v; }
  void SetModelNumber(int v) { m_model = v; }
  void SetFragmentNumber(int v) { m_fragment = v; }
  void SetSecondaryStructure(uint32_t v) { m_secstruct = v; }
  void SetAlternateLocation(char c) { m_altloc = c; }
  void SetInsertCode(char c) { m_icode = c; }
  void SetHetAtom(bool v) { m_hetatm = v; }
  void SetLabelSeqNumber(int v) { m_labelSeq = v; }
  void SetSubchainID(const std::string& id) { m_subchain = id; }
  void SetChainID(const std::string& id) { m_chain = id; }
  void SetEntityID(const std::string& id) { m_entity = id; }

  // Equal model numbers and byte-identical chain ids.
  bool SameChain(const KxResidue& other) const;
  // The residue index of the name is that of an amino acid.
  bool IsAminoAcid() const;

private:
  std::string m_name = "UNL";
  float m_occupancy = 1.0f;
  float m_bfactor = 20.0f;
  int m_resnum = 1;
  int m_serial = 0;
  int m_model = 0;
  int m_fragment = 0;
  uint32_t m_secstruct = 0;
  char m_altloc = ' ';
  char m_icode = ' ';
  bool m_hetatm = false;
  int m_labelSeq = -1;
  std::string m_subchain = " ";
  std::string m_chain = " ";
  std::string m_entity = " ";
};

// Model, chain (" " last), fragment (only when both are positive), entity (" " last),
// number, insert code (signed), name. Not a strict weak order when fragment numbers mix
// signs: use it only with stable merge sorts and linear de-duplication.
bool KxResidueLess(const KxResidue& a, const KxResidue& b);

// Neither record orders before the other.
bool KxSameResidue(const KxResidue& a, const KxResidue& b);

// "name<sep>number<sep>icode<sep>chain<sep>fragment<sep>altloc".
std::string KxGetResidueString(const KxResidue& residue, const std::string& separator);

// Stable merge sort of records under KxResidueLess, then one record per run of equal ones.
// Defined for every input, also where fragment numbers mix signs.
void KxSortUniqueResidues(std::vector<KxResidue>& residues);

}  // namespace KxChem

// Generic-data entries holding a residue record are recognised by this fixed type id alone,
// also on molecules that other modules of the toolkit built.
template <>
struct KxSystem::KxTypeName<KxChem::KxResidue> {
  static constexpr std::uint64_t Hash(std::uint64_t) { return 0x804be9a0a9631509ULL; }
};
