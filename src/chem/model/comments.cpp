/*
 * Stores comments as string data on the object itself, under one tag for atoms and another for
 * molecules, with all setters ending in SetComment.
 */
#include "chem/model/comments.h"

#include "system/tag_registry.h"

namespace KxChem {

namespace {

void SetComment(KxBase& obj, unsigned tag, const char* text) {
  // Null is tested first, since neither reading the first character nor building a string from
  // null is allowed.
  if (!text || !*text)
    obj.DeleteData(tag);
  else
    obj.SetData<std::string>(tag, std::string(text));
}

}  // namespace

unsigned KxGetAtomCommentTag() {
  // The static makes the lookup by name happen once, on the first call.
  static const unsigned tag = KxSystem::KxGetTag("KxAtomComment");
  return tag;
}

unsigned KxGetMolCommentTag() {
  static const unsigned tag = KxSystem::KxGetTag("KxMolComment");
  return tag;
}

const char* KxGetAtomComment(const KxAtomBase* atom) {
  return atom ? atom->GetData<std::string>(KxGetAtomCommentTag()).c_str() : "";
}

// Passing c_str() cuts the text at its first NUL character.
void KxSetAtomComment(KxAtomBase* atom, const std::string& text) {
  if (atom) SetComment(*atom, KxGetAtomCommentTag(), text.c_str());
}

void KxSetAtomComment(KxAtomBase* atom, const char* text) {
  if (atom) SetComment(*atom, KxGetAtomCommentTag(), text);
}

const char* KxGetMolComment(const KxMolBase& mol) { return mol.GetData<std::string>(KxGetMolCommentTag()).c_str(); }

void KxSetMolComment(KxMolBase& mol, const std::string& text) { SetComment(mol, KxGetMolCommentTag(), text.c_str()); }

void KxSetMolComment(KxMolBase& mol, const char* text) { SetComment(mol, KxGetMolCommentTag(), text); }

}  // namespace KxChem
