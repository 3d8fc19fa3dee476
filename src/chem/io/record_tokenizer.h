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
// byte streams' line readers drop them. A line is kept whole within the record limit (see
// SetRecordLimit): the buffer grows to hold it. A tokenizer keeps no position of its own beyond
// what the stream holds, except that the CIF tokenizer remembers a block's first line that
// could not be given back to its stream.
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
  // Reads past the next record; true when there was one, also one cut at the record limit.
  virtual bool Skip(KxPlatform::kxistream& in);

  // The most bytes one record's text may take, the molecule streams' 1 GB unless set. A longer
  // record is read past to its end without being held (no line is held beyond the limit
  // either): NextRecord warns, gives null, and RecordCut() is true until the next call, so that
  // a caller goes on with the next record. A caller that reports cut records itself, with the
  // name of its source, sets warn to false.
  void SetRecordLimit(size_t bytes, bool warn = true) {
    m_limit = bytes;
    m_warnCut = warn;
  }
  size_t GetRecordLimit() const { return m_limit; }
  bool RecordCut() const { return m_cut; }

 protected:
  // The room that, when no more is free, makes the buffer grow (4096; 4097 for MacroModel and
  // XYZ). It grows to the larger of twice its size and the used length plus that room.
  explicit KxTokenizerBase(size_t growRoom);

  // A new record: nothing collected, nothing cut.
  void BeginRecord() {
    m_used = 0;
    m_cut = false;
  }
  void Reset() { m_used = 0; }
  size_t Used() const { return m_used; }
  // The bytes the record may still take.
  size_t Room() const { return m_cut || m_used >= m_limit ? 0 : m_limit - m_used; }
  const char* Data() const { return m_data; }
  // Bytes that take the record past its limit cut it: what was collected is dropped, and
  // nothing more is appended to the record.
  void Append(const char* bytes, size_t n);
  void Append(const std::string& text) { Append(text.data(), text.size()); }
  void AppendLineFeed() { Append("\n", 1); }
  // One line of the stream and a line feed; false at the end of input, nothing appended.
  bool AppendLine(KxPlatform::kxistream& in);
  // The last line read by AppendLine (or ReadLine), without its line feed: at most the record
  // limit's bytes (never fewer than kMarkerBytes) of a longer line.
  const std::string& LastLine() const { return m_line; }
  static constexpr size_t kMarkerBytes = 16;
  bool LastLineWhole() const { return !m_lineOver; }
  // One line into LastLine without appending it; false at the end of input.
  bool ReadLine(KxPlatform::kxistream& in);
  // LastLine, and a line feed when asked: a line that was longer than LastLine holds cuts the
  // record.
  void AppendLastLine(bool lineFeed = true);
  // Cuts the record (once): said unless the caller reports it.
  void Cut();
  // A new text of what was collected; null when nothing was or the record was cut.
  std::string* TakeRecord() const;

 private:
  void Grow(size_t needed);

  char* m_data = nullptr;
  size_t m_size = 0;
  size_t m_used = 0;
  size_t m_growRoom;
  std::string m_line;
  bool m_lineOver = false;  // LastLine is the start of a longer line
  size_t m_limit;
  bool m_warnCut = true;
  bool m_cut = false;
};

// A new tokenizer for the format, owned by the caller: SMILES 1, 5, 6, 9 and CXSMILES 27,
// PDB 3 (the flags are the PDB input flavour's entry ends: 0x1 TER, 0x2 END, 0x4 ENDMDL),
// MOL2 4 and 7, SDF 8, XYZ 11, KXB 14 and KXZ 25, MacroModel 15, CDX 18, InChI 20, CSV 22,
// JSON 23, CIF 24 and 26. Null, without a message, for any other format.
KxTokenizerBase* KxCreateTokenizer(unsigned format, unsigned flags);

}  // namespace KxChem
