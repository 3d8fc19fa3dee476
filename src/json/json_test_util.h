// Helpers of the JSON tests: captured warnings, container documents written and read, and a
// check that Python's json reads a text to the same values.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "json/container_json.h"
#include "json/json_document.h"
#include "system/container.h"

namespace KxJSONTest {

template <class F>
std::string Warnings(F&& run) {
  testing::internal::CaptureStderr();
  run();
  return testing::internal::GetCapturedStderr();
}

inline std::string ContainerText(const KxSystem::KxContainer& container, unsigned flags = 0) {
  rapidjson::StringBuffer buffer;
  KxSystem::KxJSONWriter writer(buffer);
  KxSystem::KxWriteContainerJSON(writer, container, flags);
  return std::string(buffer.GetString(), buffer.GetSize());
}

// The container read from text; ok is the reader's result (false too when the text does not
// parse).
inline bool ReadContainer(const std::string& text, KxSystem::KxContainer& container) {
  KxSystem::KxJSONDocument document;
  return KxSystem::KxParseJSONDocument(document, text.c_str()) &&
         KxSystem::KxReadContainerJSON(container, KxSystem::KxAsJSONValue(document));
}

// Equal values, NaN equal to NaN, numbers compared as doubles of the same kind (integer or not).
inline bool SameValue(const rapidjson::Value& a, const rapidjson::Value& b) {
  if (a.IsNumber() && b.IsNumber()) {
    const double x = a.GetDouble(), y = b.GetDouble();
    return a.IsDouble() == b.IsDouble() && (x == y || (x != x && y != y));
  }
  if (a.GetType() != b.GetType()) return false;
  if (a.IsString()) return a == b;
  if (a.IsArray()) {
    if (a.Size() != b.Size()) return false;
    for (rapidjson::SizeType i = 0; i < a.Size(); ++i)
      if (!SameValue(a[i], b[i])) return false;
    return true;
  }
  if (a.IsObject()) {
    if (a.MemberCount() != b.MemberCount()) return false;
    for (auto i = a.MemberBegin(), j = b.MemberBegin(); i != a.MemberEnd(); ++i, ++j)
      if (i->name != j->name || !SameValue(i->value, j->value)) return false;
    return true;
  }
  return a == b;
}

// Python's json reads each text to the same values as ours: Python writes back what it read
// (its own shortest forms of the numbers) and both texts must parse here to equal documents,
// members in the same order. NaN and Infinity, which Python takes but no JSON parser must,
// fail the script.
inline void ExpectPythonReadsSame(const std::vector<std::string>& texts) {
  const char* script =
      "import json,sys\n"
      "def refuse(c): sys.exit('not JSON: ' + c)\n"
      "for t in sys.stdin.read().split('\\n')[:-1]:\n"
      "    print(json.dumps(json.loads(t,parse_constant=refuse),separators=(',',':'),ensure_ascii=False))\n";
  // The script goes through a file so that no shell quoting can alter it.
  char path[] = "/tmp/kx_json_python_XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  FILE* file = fdopen(fd, "w");
  fputs(script, file);
  fclose(file);
  char output[] = "/tmp/kx_json_python_out_XXXXXX";
  int outFd = mkstemp(output);
  ASSERT_GE(outFd, 0);
  close(outFd);
  const std::string command = std::string("/usr/bin/python3 ") + path + " > " + output;
  FILE* pipe = popen(command.c_str(), "w");
  ASSERT_NE(pipe, nullptr);
  for (const std::string& text : texts) {
    fputs(text.c_str(), pipe);
    fputc('\n', pipe);
  }
  EXPECT_EQ(pclose(pipe), 0);
  std::vector<std::string> lines;
  if (FILE* in = fopen(output, "r")) {
    std::string line;
    for (int c; (c = fgetc(in)) != EOF;) {
      if (c != '\n') {
        line += static_cast<char>(c);
        continue;
      }
      lines.push_back(line);
      line.clear();
    }
    fclose(in);
  }
  std::remove(path);
  std::remove(output);
  ASSERT_EQ(lines.size(), texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    KxSystem::KxJSONDocument ours, python;
    ASSERT_TRUE(KxSystem::KxParseJSONDocument(ours, texts[i].c_str())) << texts[i];
    ASSERT_TRUE(KxSystem::KxParseJSONDocument(python, lines[i].c_str())) << lines[i];
    EXPECT_TRUE(SameValue(ours, python)) << texts[i] << "\n" << lines[i];
  }
}

}  // namespace KxJSONTest
