// The one exception of the selection language: a message and a position in the text.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace KxSel {

class SelectionError : public std::runtime_error {
 public:
  explicit SelectionError(const std::string& message);
  SelectionError(const std::string& message, size_t position);

  size_t Position() const { return m_position; }

 private:
  size_t m_position;
};

}  // namespace KxSel
