// Splitting lines into fields (plain, quoted, white-space separated) and joining them back.
#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <vector>

namespace KxSystem {

// Every splitter clears its output first. Fields end at any of the delimiter characters.
// Without skipEmpty, n delimiters give n + 1 fields (an empty text one empty field); with it,
// only the non-empty runs between delimiters are fields.
bool KxTokenize(const std::string& text, std::vector<std::string>& fields,
                const std::string& delimiters, bool skipEmpty);
bool KxTokenize(const std::string& text, std::list<std::string>& fields,
                const std::string& delimiters, bool skipEmpty);

// As KxTokenize, but a field that starts with a quote character runs to the first delimiter
// after its closing quote (a doubled quote does not close); fields keep their quotes. An empty
// text gives no fields; false when the text is not empty and there are no delimiters.
bool KxTokenizeQuoted(const std::string& text, std::vector<std::string>& fields,
                      const std::string& delimiters, const std::string& quotes, bool skipEmpty);

// The fields of one line of a delimited text file, with surrounding quotes removed and
// doubled quotes undoubled.
bool KxSplitQuoted(const std::string& line, std::vector<std::string>& fields, char separator,
                   char quote);

// Tokens between runs of space, tab, line feed and carriage return, up to the first NUL. At
// most maxTokens (0: no limit); *stop receives where the scan ended (the text's length when it
// reached the end). keepEmpty adds an empty token for leading and trailing white space and for
// each run of two or more white characters between tokens.
bool KxSplitWhitespace(const std::string& text, std::vector<std::string>& tokens, bool keepEmpty,
                       size_t maxTokens = 0, size_t* stop = nullptr);

// The fields with the separator between them, and after the last one too when trailing is set.
std::string KxJoin(const std::vector<std::string>& fields, const std::string& separator,
                   bool trailing);
// A field that holds the separator or begins with the quote, quoted with its quotes doubled.
std::string KxQuoteField(const std::string& field, char separator, char quote);
// The inverse of KxSplitQuoted.
std::string KxJoinQuoted(const std::vector<std::string>& fields, char separator, char quote);

}  // namespace KxSystem
