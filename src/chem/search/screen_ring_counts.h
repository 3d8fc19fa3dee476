// The ring content counts of the screens: how many n-membered rings a structure has, how many of
// them are aromatic for a screen type, all carbon, saturated, or hold at least (exactly) k atoms
// of an element or heteroatoms. Rings are those of KxScreenRingIterator: every simple cycle of n
// atoms, so naphthalene has a 10-ring.
//
// Each molecule count has a query twin, a lower bound on the count of every molecule the query
// matches: a query atom counts for element e only when its tree fixes e, a bond as single only
// when its tree fixes order 1. A molecule count whose ring list was cut (see
// screen_ring_search.h) answers KxScreenSaturated; a twin counts the rings its search found.
// Molecules are expected as the screen creators prepare them (hydrogens folded, rings and
// aromaticity perceived), queries with the rings of their own graph perceived.
//
// Heteroatoms: on a molecule neither carbon nor hydrogen (atomic number 0 included); on a query
// an atom whose tree fixes an element other than carbon and hydrogen or, leaving the element
// open, accepts only N, O, P and S (recursive patterns not looked into).
//
// Splits: where noted, a one-atom query that is a recursive SMARTS or an Or of them answers the
// smallest count over its alternatives, each counted the same way.
#pragma once

namespace KxChem {

class KxMolBase;
class KxQMolBase;

// All n-membered rings; 0 at once when fewer than n atoms are ring atoms. The twin splits.
unsigned KxScreenCountRings(const KxMolBase& mol, int n);
unsigned KxScreenQueryCountRings(const KxQMolBase& query, int n);
// The rings aromatic for the screen type. The twin splits for the SMARTS type (3) only.
unsigned KxScreenCountFilteredRings(const KxMolBase& mol, int n, int screenType);
unsigned KxScreenQueryCountFilteredRings(const KxQMolBase& query, int n, int screenType);
// Aromatic rings with exactly k atoms of element e. The twin counts a ring only when exactly k
// of its atoms fix e and every other one fixes another element: an open atom might be e.
unsigned KxScreenCountRingsExactElement(const KxMolBase& mol, int n, int element, int k, int screenType);
unsigned KxScreenQueryCountRingsExactElement(const KxQMolBase& query, int n, int element, int k, int screenType);
// Aromatic rings with at least k atoms of element e.
unsigned KxScreenCountRingsMinElement(const KxMolBase& mol, int n, int element, int k, int screenType);
unsigned KxScreenQueryCountRingsMinElement(const KxQMolBase& query, int n, int element, int k, int screenType);
// Rings all of whose atoms are carbon; rings with at least k carbons.
unsigned KxScreenCountCarbonRings(const KxMolBase& mol, int n);
unsigned KxScreenQueryCountCarbonRings(const KxQMolBase& query, int n);
unsigned KxScreenCountRingsMinCarbon(const KxMolBase& mol, int n, int k);
unsigned KxScreenQueryCountRingsMinCarbon(const KxQMolBase& query, int n, int k);
// Rings, aromatic or not, with at least k atoms of element e (heteroatoms). The twins split;
// for k = 1 they also add 1 for the first query atom outside the query's own n-rings whose tree
// puts it on an n-membered ring and fixes e (is hetero): its image lies on a ring that no
// counted query ring maps to.
unsigned KxScreenCountRingsMinElement2(const KxMolBase& mol, int n, int element, int k);
unsigned KxScreenQueryCountRingsMinElement2(const KxQMolBase& query, int n, int element, int k);
unsigned KxScreenCountRingsMinHetero(const KxMolBase& mol, int n, int k);
unsigned KxScreenQueryCountRingsMinHetero(const KxQMolBase& query, int n, int k);
// Rings whose n ring bonds all have order 1 (aromatic flags aside), and of those the ones with at
// least k atoms of element e. The twins need every ring bond's tree to fix order 1: a default
// SMARTS bond (single or aromatic) does not.
unsigned KxScreenCountSaturatedRings(const KxMolBase& mol, int n);
unsigned KxScreenQueryCountSaturatedRings(const KxQMolBase& query, int n);
unsigned KxScreenCountSaturatedRingsMinElement(const KxMolBase& mol, int n, int element, int k);
unsigned KxScreenQueryCountSaturatedRingsMinElement(const KxQMolBase& query, int n, int element, int k);

}  // namespace KxChem
