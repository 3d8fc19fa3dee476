// kxdemo: compresses, decompresses and counts the lines of files or standard input with the
// toolkit's byte streams; without arguments it shows them at work on a generated structure.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

#include "platform/buffer_compression.h"
#include "platform/file_names.h"
#include "platform/file_stream.h"
#include "platform/gzip_stream.h"
#include "platform/memory_stream.h"
#include "platform/standard_streams.h"

using namespace KxPlatform;

namespace {

void Usage() {
  kxerr << "usage: kxdemo                                    demonstration on generated data\n"
           "       kxdemo compress gz|zstd [in|-] [out|-]     compress a file or standard input\n"
           "       kxdemo decompress gz|zstd [in|-] [out|-]   decompress (gz input may be plain)\n"
           "       kxdemo lines [in|-]                        count lines, gzip or plain"
        << kxendl;
}

// Null stands for an operand left off the command line, which main passes on as nullptr, so it and
// "-" select the same standard stream.
bool IsStdio(const char* name) { return name == nullptr || std::strcmp(name, "-") == 0; }

// Opens the named input, or hands back standard input.
kxistream* OpenInput(const char* name, std::unique_ptr<kxifstream>& holder) {
  if (IsStdio(name)) return &kxin;
  // The caller's holder owns the file, so the returned pointer is good only while that holder
  // lives; for standard input the holder stays empty.
  holder.reset(new kxifstream);
  if (!holder->open(name)) {
    kxerr << "kxdemo: cannot open " << name << kxendl;
    return nullptr;
  }
  return holder.get();
}

// Mirrors OpenInput, including its ownership rule. A null result means the message is already
// printed, so callers just return 1.
kxostream* OpenOutput(const char* name, std::unique_ptr<kxofstream>& holder) {
  if (IsStdio(name)) return &kxout;
  holder.reset(new kxofstream);
  if (!holder->open(name)) {
    kxerr << "kxdemo: cannot create " << name << kxendl;
    return nullptr;
  }
  return holder.get();
}

// The flush brings out write errors still hidden in the buffer; without it a failed write could
// end in exit status 0. The name serves only the message.
bool Finish(kxostream& out, const char* name) {
  if (!out.flush()) {
    kxerr << "kxdemo: writing " << (IsStdio(name) ? "standard output" : name) << " failed"
          << kxendl;
    return false;
  }
  return true;
}

int Convert(bool compress, const std::string& method, const char* inName, const char* outName) {
  // Checked before any stream is opened, so a mistyped method creates no output file.
  if (method != "gz" && method != "zstd") {
    kxerr << "kxdemo: unknown method " << method << " (gz or zstd)" << kxendl;
    return 2;
  }
  // Declared ahead of the gzip streams below, so the files outlive the streams that work on them.
  std::unique_ptr<kxifstream> inFile;
  std::unique_ptr<kxofstream> outFile;
  kxistream* in = OpenInput(inName, inFile);
  if (!in) return 1;
  kxostream* out = OpenOutput(outName, outFile);
  if (!out) return 1;

  if (method == "gz") {
    // gzip streams: no need to hold the whole input in memory.
    if (compress) {
      kxogzstream gz(out, false);
      gz << *in;
      // Detaching comes before the check so that an error raised while detaching is seen too, and
      // before Finish flushes the stream underneath.
      gz.detach();
      if (gz.Failed()) {
        kxerr << "kxdemo: compression failed" << kxendl;
        return 1;
      }
    } else {
      kxigzstream gz(in, false);
      *out << gz;
      // Damage shows only once the copy has run, so the output may already hold part of the text
      // when 1 is returned.
      if (gz.Failed()) {
        kxerr << "kxdemo: damaged compressed data: " << gz.FailureReason() << kxendl;
        return 1;
      }
    }
    return Finish(*out, outName) ? 0 : 1;
  }

  // This branch holds both the input and the result whole in memory. Nothing is written unless the
  // conversion succeeds, though the output is already open by then.
  std::string data, result;
  *in >> data;
  bool ok = compress ? KxCompressData(result, data.data(), data.size(), "zstd")
                     : KxDecompressData(result, data.data(), data.size(), "zstd");
  if (!ok) {
    kxerr << "kxdemo: " << (compress ? "compression" : "decompression: corrupt or truncated data")
          << " failed" << kxendl;
    return 1;
  }
  out->write(result);
  return Finish(*out, outName) ? 0 : 1;
}

int CountLines(const char* inName) {
  std::unique_ptr<kxifstream> inFile;
  kxistream* in = OpenInput(inName, inFile);
  if (!in) return 1;
  kxigzstream gz(in, false);
  std::string line;
  unsigned long long lines = 0, bytes = 0;
  while (gz.getline(line)) {
    ++lines;
    // Line ends are not counted: "ab\ncd\n" gives 2 lines and 4 bytes.
    bytes += line.size();
  }
  kxout << lines << " lines, " << bytes << " bytes of text" << kxendl;
  // The counts are printed even for damaged data; they then cover only what could be read, and the
  // status is 1.
  if (!gz.Failed()) return 0;
  kxerr << "kxdemo: damaged compressed data: " << gz.FailureReason() << kxendl;
  return 1;
}

// A generated PDB-style structure: a few thousand ATOM records of a water box.
std::string SampleStructure(int waters) {
  kxosstream out;
  unsigned x = 2024;
  char line[96];
  for (int i = 0; i < waters; ++i) {
    const char* names[3] = {"O  ", "H1 ", "H2 "};
    for (int a = 0; a < 3; ++a) {
      // The fixed seed and wrapping unsigned arithmetic give the same text on every run. The first
      // step turns 2024 into 131874305, which places the first atom at 34.305, 35.134, 2.012.
      x = x * 1103515245u + 12345u;
      double px = (x % 40000) / 1000.0, py = ((x >> 8) % 40000) / 1000.0,
             pz = ((x >> 16) % 40000) / 1000.0;
      // The remainders keep the serial within five digits and the residue number within four, so
      // the columns stay aligned and a line fits the buffer.
      std::snprintf(line, sizeof line, "HETATM%5d  %s HOH W%4d    %8.3f%8.3f%8.3f  1.00 20.00\n",
                    (i * 3 + a) % 100000, names[a], i % 10000, px, py, pz);
      out << line;
    }
  }
  out << "END\n";
  return out.str();
}

int Demonstrate() {
  std::string text = SampleStructure(4000);
  std::string path = "/tmp/kxdemo_" + std::to_string(::getpid()) + ".pdb.gz";
  kxout << "kxdemo: byte streams, gzip and zstd on a generated water box ("
        << (unsigned long long)text.size() << " bytes)" << kxendl;

  // Streamed through a gzip writer into a file, then read back line by line.
  {
    // gz is destroyed before file, so it can still finish its data into the open file; both are
    // gone before the path is opened for reading.
    kxofstream file;
    if (!file.open(path.c_str())) {
      kxerr << "kxdemo: cannot create " << path << kxendl;
      return 1;
    }
    kxogzstream gz(&file, false);
    gz.write(text);
  }
  kxifstream file;
  if (!file.open(path.c_str())) return 1;
  int64_t fileSize = file.size();
  kxigzstream gz(&file, false);
  std::string line, back;
  long records = 0;
  while (gz.getline(line)) {
    if (line.compare(0, 6, "HETATM") == 0) ++records;
    // getline drops the line end, so it is put back for the comparison with text, whose lines all
    // end in one.
    back += line + "\n";
  }
  KxUnlink(path);
  bool ok = back == text && !gz.Failed();
  kxout << "  gzip file " << path << ": " << fileSize << " bytes, " << records
        << " atom records read back " << (ok ? "intact" : "DAMAGED") << kxendl;

  for (const char* method : {"gz", "zstd"}) {
    std::string packed, unpacked;
    bool round = KxCompressData(packed, text.data(), text.size(), method) &&
                 KxDecompressData(unpacked, packed.data(), packed.size(), method) &&
                 unpacked == text;
    // round is computed first, so zstd is still tried and reported after an earlier failure.
    ok = ok && round;
    kxout << "  " << method << ": " << (unsigned long long)packed.size() << " bytes ("
          << 100.0 * double(packed.size()) / double(text.size()) << "% of the text), round trip "
          << (round ? "intact" : "DAMAGED") << kxendl;
  }
  kxout << "Run kxdemo --help for the file commands." << kxendl;
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) return Demonstrate();
  std::string command = argv[1];
  if ((command == "compress" || command == "decompress") && argc >= 3 && argc <= 5)
    return Convert(command == "compress", argv[2], argc > 3 ? argv[3] : nullptr,
                   argc > 4 ? argv[4] : nullptr);
  if (command == "lines" && argc <= 3) return CountLines(argc > 2 ? argv[2] : nullptr);
  // Reached for help, unknown commands and known commands with a wrong number of operands; only a
  // request for help exits with 0.
  Usage();
  return command == "--help" || command == "-h" ? 0 : 2;
}
