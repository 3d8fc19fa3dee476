// Record tokenizers: the text of one molecule record cut out of a byte stream without parsing
// the molecule, and the title found in such a text; one class per record layout.
#pragma once

#include <cstddef>
#include <string>

namespace KxPlatform {
class kxistream;
}

namespace KxChem {

// Lines are collected into a growable buffer (65536 zero bytes to start, aligned to 32), each
// ended by a line feed; carriage returns and control bytes other than tab are dropped as the
// byte streams' line readers drop them. A line is always kept whole: the buffer grows to hold it.
// A tokenizer keeps no position of its own beyond what the stream holds, except that the CIF
// tokenizer remembers a block's first line that could not be given back to its stream.
class KxTokenizerBase {
 public:
  KxTokenizerBase();
  KxTokenizerBase(const KxTokenizerBase&) = delete;
  KxTokenizerBase& operator=(const KxTokenizerBase&) = delete;
  virtual ~KxTokenizerBase();

  // The next record's text, owned by the caller; null when there is none.
  virtual std::string* NextRecord(KxPlatform::kxistream& in) = 0;
  // The title in a record text; empty when there is none.
  virtual std::string GetTitle(const std::string& record) = 0;
  // Reads past the next record; true when there was one.
  virtual bool Skip(KxPlatform::kxistream& in);

 protected:
  // The room that, when no more is free, makes the buffer grow (4096; 4097 for MacroModel and
  // XYZ). It grows to the larger of twice its size and the used length plus that room.
  explicit KxTokenizerBase(size_t growRoom);

  void Reset() { m_used = 0; }
  size_t Used() const { return m_used; }
  const char* Data() const { return m_data; }
  void Append(const char* bytes, size_t n);
  void Append(const std::string& text) { Append(text.data(), text.size()); }
  void AppendLineFeed() { Append("\n", 1); }
  // One line of the stream and a line feed; false at the end of input, nothing appended.
  bool AppendLine(KxPlatform::kxistream& in);
  // The last line read by AppendLine (or ReadLine), without its line feed.
  const std::string& LastLine() const { return m_line; }
  // One line into LastLine without appending it; false at the end of input.
  bool ReadLine(KxPlatform::kxistream& in);
  // A new text of what was collected; null when nothing was.
  std::string* TakeRecord() const;

 private:
  void Grow(size_t needed);

  char* m_data = nullptr;
  size_t m_size = 0;
  size_t m_used = 0;
  size_t m_growRoom;
  std::string m_line;
};

// A new tokenizer for the format, owned by the caller: SMILES 1, 5, 6, 9 and CXSMILES 27,
// PDB 3 (the flags are the PDB input flavour's entry ends: 0x1 TER, 0x2 END, 0x4 ENDMDL),
// MOL2 4 and 7, SDF 8, XYZ 11, KXB 14 and KXZ 25, MacroModel 15, CDX 18, InChI 20, CSV 22,
// JSON 23, CIF 24 and 26. Null, without a message, for any other format.
KxTokenizerBase* KxCreateTokenizer(unsigned format, unsigned flags);

}  // namespace KxChem
