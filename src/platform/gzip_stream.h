// gzip reader and writer streams: gzip framing of their own over raw deflate.
#pragma once

#include <cstdint>
#include <string>

#include "platform/wrapper_stream.h"

namespace KxPlatform {

// Reads the uncompressed bytes of the gzip members in an inner stream as one stream; input
// that is not gzip is delivered unchanged.
class kxigzstream : public kxiwrapperstream {
public:
  explicit kxigzstream(kxistream* inner = nullptr, bool owns = false);
  ~kxigzstream() override;

  bool seek(int64_t position) override;
  int64_t size() override;
  bool fill() override;

  // True once corrupt or truncated compressed data has ended the stream.
  bool Failed() const;
  // What ended it ("unexpected end of data", "crc error", zlib's text, ...); empty while the
  // stream has not failed. Damaged data are not reported here: this layer has no message
  // channel, so whoever reads through the stream reports the reason with its own context.
  const std::string& FailureReason() const;

  struct State;

protected:
  void OnDetach() override;

private:
  void start();
  void end();
  bool lookForMember();
  bool readHeader();
  bool readTrailer();
  long decompressBlock();
  void fail(const std::string& reason);

  State* m_state;
};

// Compresses what is written into one gzip member on an inner stream; the member is finished
// when the inner stream is detached or the writer is destroyed.
class kxogzstream : public kxowrapperstream {
public:
  explicit kxogzstream(kxostream* inner = nullptr, bool owns = false);
  ~kxogzstream() override;

  bool seek(int64_t position) override;
  int64_t size() override;
  bool flush() override;

  // True once compressing or writing to the inner stream has failed.
  bool Failed() const;

  struct State;

protected:
  void OnDetach() override;

private:
  void start();
  void finish();
  bool writeOut(size_t n);

  State* m_state;
  bool m_finishing;
};

}  // namespace KxPlatform
