#pragma once
// Small file helpers shared by the test programs.

#include <filesystem>
#include <string>

namespace testfiles {

// The whole file, byte for byte. Throws std::runtime_error when it cannot be
// read, which fails the calling test with the file's name.
std::string readFile(const std::filesystem::path& path);

}  // namespace testfiles
