#pragma once
// One-line checks of an error record's fields:
//
//   EXPECT_ERROR_FIELDS(e, .subSystem = "BASE", .subCode = 1002,
//                       .description = "Alias does not exist", .canRetry = true);
//
// Only the fields named are checked, named in the order of ErrorFields; a
// failure lists every field that differs.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "runtime/error.h"

namespace testerr {

struct ErrorFields {
  std::optional<int> severity = std::nullopt;
  std::optional<std::string> subSystem = std::nullopt;
  std::optional<int> genCode = std::nullopt;
  std::optional<int> subCode = std::nullopt;
  std::optional<std::string> description = std::nullopt;
  std::optional<std::string> operation = std::nullopt;
  std::optional<std::string> fileName = std::nullopt;
  std::optional<int> osCode = std::nullopt;
  std::optional<bool> canRetry = std::nullopt;
  std::optional<bool> canDefault = std::nullopt;
  std::optional<bool> canSubstitute = std::nullopt;
  std::optional<bool> noArgs = std::nullopt;  // Args is nil
  std::optional<std::string> procName = std::nullopt;
};

::testing::AssertionResult hasFields(const char* recordText, const char* fieldsText,
                                     const rt::ErrorRecord& e, const ErrorFields& expected);

// The error the table-cursor layer raises for an alias that names no work
// area ("Alias does not exist", BASE/1002), with no arguments; Retry allowed.
rt::ErrorRecord aliasError(const std::string& alias = "CATCUE");

}  // namespace testerr

#define EXPECT_ERROR_FIELDS(record, ...) \
  EXPECT_PRED_FORMAT2(::testerr::hasFields, record, (::testerr::ErrorFields{__VA_ARGS__}))
