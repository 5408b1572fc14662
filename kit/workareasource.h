#pragma once

#include <string>

#include "kit/browsesource.h"

namespace kit {

// A source over a work area of the table-cursor layer, named by its alias:
// every call selects that work area for its own length and restores the
// previous selection afterwards.
class WorkAreaSource : public BrowseSource {
 public:
  explicit WorkAreaSource(std::string alias);

  void goTop() override;
  void goBottom() override;
  long skip(long n) override;
  void goTo(long recno) override;
  long recno() override;
  bool eof() override;
  double positionEstimate() override;
  void goToPosition(double position) override;

  const std::string& alias() const { return alias_; }

 private:
  std::string alias_;
};

}  // namespace kit
