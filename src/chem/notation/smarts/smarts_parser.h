// KxParseSmarts: one SMARTS text, with this system's extensions (component groups, reactions
// and their product change blocks, leaving groups, hydrogen-count ranges, "?" directional
// bonds, hybridisation), into the atoms and bonds of a query molecule.
#pragma once

namespace KxChem {

class KxQMolBase;

// Flag bits of KxParseSmarts; the substructure search and the screens pass both.
constexpr int KxSmartsRingPass = 0x1;       // ring atoms and bonds get an explicit ring test
constexpr int KxSmartsMinDegreePass = 0x2;  // KxAddMinDegreeExprs over the query

// Parses text into query (whose existing atoms and bonds stay; callers pass an empty one). A
// null or empty text answers true and touches nothing. Otherwise every atom and bond written
// gets its expression and its token text under "SMARTSExpr", the query its title and, whatever
// the result, 3 under "__query_source"; the passes of flags run on success only. A failure is
// reported (three warnings: "Unable to parse SMARTS", the text, a caret under the error) and
// answers false; the query keeps the atoms and bonds made before the error, every bond with
// both ends, and callers clear it.
bool KxParseSmarts(KxQMolBase& query, const char* text, int flags);

// The generic-data tag of the token text of a query atom or bond ("SMARTSExpr", a string),
// registered once per process.
const char* KxGetSmartsExprTagName();
unsigned KxSmartsExprTag();

}  // namespace KxChem
