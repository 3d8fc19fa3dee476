// Free-text comments on atoms and molecules, kept as generic data.
#pragma once

#include <string>

#include "chem/model/mol_base.h"

namespace KxChem {

unsigned KxGetAtomCommentTag();  // "KxAtomComment"
unsigned KxGetMolCommentTag();   // "KxMolComment"

// The comment's text; empty for a null atom or one without a comment.
const char* KxGetAtomComment(const KxAtomBase* atom);
// An empty or null text deletes the comment; a null atom is ignored.
void KxSetAtomComment(KxAtomBase* atom, const std::string& text);
void KxSetAtomComment(KxAtomBase* atom, const char* text);

const char* KxGetMolComment(const KxMolBase& mol);
void KxSetMolComment(KxMolBase& mol, const std::string& text);
void KxSetMolComment(KxMolBase& mol, const char* text);

}  // namespace KxChem
