#pragma once
// A fresh directory under /tmp that is the current directory while the object
// lives, for tests of files written to the current directory.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace apptest {

class ScratchDir {
 public:
  explicit ScratchDir(const std::string& prefix) : previous_(std::filesystem::current_path()) {
    std::string name = "/tmp/" + prefix + "-XXXXXX";
    if (mkdtemp(name.data()) == nullptr) {
      ADD_FAILURE() << "cannot make a scratch directory";
      return;
    }
    dir_ = name;
    std::filesystem::current_path(dir_);
  }
  ~ScratchDir() {
    std::filesystem::current_path(previous_);
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path previous_, dir_;
};

}  // namespace apptest
