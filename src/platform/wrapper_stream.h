// Streams that read or write through another stream, owning it or not.
#pragma once

#include "platform/byte_stream.h"

namespace KxPlatform {

class kxiwrapperstream : public kxistream {
public:
  explicit kxiwrapperstream(kxistream* inner = nullptr, bool owns = false);
  // Two wrappers over one inner stream would both read it or both delete it.
  kxiwrapperstream(const kxiwrapperstream&) = delete;
  ~kxiwrapperstream() override;

  bool attach(kxistream* inner, bool owns);
  void detach();
  kxistream* inner() const { return m_inner; }

  bool seek(int64_t position) override;
  int64_t size() override;
  bool fill() override;

protected:
  virtual void OnDetach();
  virtual bool OnAttach(kxistream* inner);
  bool CloseSource() override;

  kxistream* m_inner;
  bool m_owns;
};

class kxowrapperstream : public kxostream {
public:
  explicit kxowrapperstream(kxostream* inner = nullptr, bool owns = false);
  kxowrapperstream(const kxowrapperstream&) = delete;
  ~kxowrapperstream() override;

  bool attach(kxostream* inner, bool owns);
  void detach();
  kxostream* inner() const { return m_inner; }

  bool seek(int64_t position) override;
  int64_t size() override;
  bool flush() override;

protected:
  virtual void OnDetach();
  virtual bool OnAttach(kxostream* inner);
  void CloseTarget() override;

  kxostream* m_inner;
  bool m_owns;
};

}  // namespace KxPlatform
