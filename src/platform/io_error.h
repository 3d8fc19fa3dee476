// Exception carrying a message about a failed stream operation.
#pragma once

#include <exception>
#include <string>

namespace KxPlatform {

class KxIOError : public std::exception {
public:
  explicit KxIOError(std::string message) : m_message(std::move(message)) {}
  const char* what() const noexcept override { return m_message.c_str(); }
  const std::string& message() const { return m_message; }

private:
  std::string m_message;
};

}  // namespace KxPlatform
