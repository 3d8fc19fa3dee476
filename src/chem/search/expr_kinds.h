// The fixed kind ids of the query-expression node classes. Stored files and every analysis and
// rewriting pass dispatch on them, so a number never changes meaning.
#pragma once

#include <cstdint>

namespace KxChem {
namespace KxExprKind {

constexpr int32_t And = 1;
constexpr int32_t Or = 2;
constexpr int32_t Not = 3;
constexpr int32_t Const = 4;
constexpr int32_t Element = 5;
constexpr int32_t AromElem = 6;
constexpr int32_t Aromatic = 7;
constexpr int32_t Mass = 8;
constexpr int32_t HCount = 9;
constexpr int32_t MinHCount = 10;
constexpr int32_t Charge = 11;
constexpr int32_t Connect = 12;
// Shared by the degree and the heavy-degree node: dispatch on the class, not on this id alone.
constexpr int32_t Degree = 13;
constexpr int32_t MinDegree = 14;
constexpr int32_t Implicit = 15;
constexpr int32_t Ring = 16;
constexpr int32_t Size = 17;
constexpr int32_t RingBondCount = 18;
constexpr int32_t Valence = 19;
constexpr int32_t Hyb = 20;
constexpr int32_t Recurs = 21;
constexpr int32_t Stereo = 22;
constexpr int32_t DefaultEdge = 23;
constexpr int32_t BondOrder = 24;
constexpr int32_t Metal = 25;
constexpr int32_t Halogen = 26;
constexpr int32_t IntType = 27;
constexpr int32_t StringType = 28;
constexpr int32_t SymClass = 29;
// Fused nodes: each stands for an And of two or three of the simple tests above.
constexpr int32_t RingElem = 40;
constexpr int32_t AromRingElem = 41;
constexpr int32_t ElemMinHCount = 42;
constexpr int32_t ElemCharge = 43;
constexpr int32_t ElemMinDegree = 44;
constexpr int32_t AromElemMinDegree = 45;
constexpr int32_t RingBondOrder = 50;
constexpr int32_t AromBondOrder = 51;
constexpr int32_t RingDefaultEdge = 53;
constexpr int32_t AromRingBondOrder = 54;
// Reaction product changes: data for reaction handling, no restriction on matching.
constexpr int32_t HCountChange = 55;
constexpr int32_t FormalChargeChange = 56;
constexpr int32_t AtomParityChange = 57;

}  // namespace KxExprKind
}  // namespace KxChem
