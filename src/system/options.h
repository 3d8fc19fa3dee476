// KxOptions: a titled table of owned parameters and nested option sets that a reader or writer
// is configured with. Concrete sets derive from it and fill their slots by position.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "system/parameter.h"

namespace KxSystem {

class KxOptions {
 public:
  KxOptions& operator=(const KxOptions&) = delete;

  // The virtual operations, in their binding order.
  virtual ~KxOptions();
  virtual bool Validate() const;
  // A new set of the same class with copies of every parameter and nested set.
  virtual KxOptions* CreateCopy() const = 0;

  const std::string& GetTitle() const { return m_title; }
  size_t NumParameters() const { return m_parameters.size(); }
  // The parameter in a slot; null for an unfilled slot or one out of range.
  KxParameter* GetParameter(size_t slot) const;
  size_t NumSubOptions() const { return m_subOptions.size(); }
  KxOptions* GetSubOptions(size_t slot) const;

 protected:
  // Every slot starts unfilled (null).
  KxOptions(const std::string& title, size_t parameterSlots, size_t subOptionSlots);
  // The title and a CreateCopy of every parameter and nested set, in order; an unfilled slot
  // stays unfilled.
  KxOptions(const KxOptions& other);

  // Fills a slot, deleting what it held; false (the argument deleted) for a slot out of range.
  bool SetParameter(size_t slot, std::unique_ptr<KxParameter> parameter);
  bool SetSubOptions(size_t slot, std::unique_ptr<KxOptions> options);

 private:
  std::string m_title;
  std::vector<std::unique_ptr<KxParameter>> m_parameters;
  std::vector<std::unique_ptr<KxOptions>> m_subOptions;
};

}  // namespace KxSystem
