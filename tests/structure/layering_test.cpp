// The layering as a checked rule: runtime <- client <- rdd <- kit <- app.
// A layer includes only headers of the layers below it; the window system
// (Qt, X11) is the kit's alone, libpq the client's alone, and the kit never
// sees the client's headers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The order is the rule: a folder's position here is its rank, lowest layer first, and the same
// list decides which folders are scanned.
const std::vector<std::string> kLayers = {"runtime", "client", "rdd", "kit", "app"};

// A name that is no layer gets -1, below every layer, so the rank comparison in brokenRule never
// refuses it.
int rank(const std::string& folder) {
  for (size_t i = 0; i < kLayers.size(); ++i)
    if (kLayers[i] == folder) return static_cast<int>(i);
  return -1;
}

bool startsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// Lower-case names count only with .h, so qglobal.h is caught while the standard header queue is
// not.
bool isWindowSystem(const std::string& header) {
  const bool qtLower = startsWith(header, "q") && header.ends_with(".h");
  return startsWith(header, "Q") || qtLower || startsWith(header, "X11/");
}

bool isLibpq(const std::string& header) {
  return startsWith(header, "libpq") || startsWith(header, "pg_config") ||
         startsWith(header, "postgres");
}

// Why a file in the layer `folder` may not include `header`, or nothing when
// it may. angled is true for #include <...>.
std::optional<std::string> brokenRule(const std::string& folder, const std::string& header,
                                      bool angled) {
  // Without a slash, find gives npos and top is the whole header name.
  const std::string top = header.substr(0, header.find('/'));
  if (!angled) {
    // Needs a check of its own: tests is no layer, so its rank of -1 would pass the next line.
    if (top == "tests") return "includes a test header";
    if (rank(top) > rank(folder)) return "includes the higher layer " + top;
    // The client ranks below the kit, so the comparison above allows it. Only the kit is barred;
    // the app may include client headers.
    if (folder == "kit" && top == "client") return "the kit includes a client header";
    return std::nullopt;
  }
  if (folder != "kit" && isWindowSystem(header)) return "only the kit uses the window system";
  if (folder != "client" && isLibpq(header)) return "only the client uses libpq";
  return std::nullopt;
}

// Tries the rule on made-up includes, both allowed and refused, because the scan below would also
// pass with a rule that refused nothing.
TEST(LayeringRuleTest, RefusesEveryIncludeAgainstTheLayers) {
  struct Case {
    const char* folder;
    const char* header;
    bool angled;
    bool refused;
  };
  const Case cases[] = {
      {"client", "runtime/value.h", false, false},
      {"app", "kit/bar.h", false, false},
      {"app", "rdd/rdd.h", false, false},
      {"kit", "rdd/rdd.h", false, false},
      {"runtime", "client/cursor.h", false, true},
      {"client", "rdd/rdd.h", false, true},
      {"rdd", "kit/bar.h", false, true},
      {"kit", "app/app.h", false, true},
      {"kit", "client/table.h", false, true},
      {"app", "tests/support/files.h", false, true},
      {"kit", "QWidget", true, false},
      {"kit", "qdrawutil.h", true, false},
      {"kit", "X11/XKBlib.h", true, false},
      {"runtime", "QString", true, true},
      {"client", "QtCore/QObject", true, true},
      {"rdd", "qglobal.h", true, true},
      {"app", "QApplication", true, true},
      {"rdd", "X11/Xlib.h", true, true},
      {"client", "libpq-fe.h", true, false},
      {"app", "libpq-fe.h", true, true},
      {"rdd", "libpq-fe.h", true, true},
      {"kit", "pg_config.h", true, true},
      {"app", "string", true, false},
      {"runtime", "sys/utsname.h", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(brokenRule(c.folder, c.header, c.angled).has_value(), c.refused)
        << c.folder << " including " << (c.angled ? "<" : "\"") << c.header
        << (c.angled ? ">" : "\"");
  }
}

TEST(LayeringTest, NoSourceIncludesAgainstTheLayers) {
  // Group 1 is the opening < or ", which tells angled from quoted, and group 2 is the path. The
  // anchor at the line's start leaves out an include behind //.
  const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  int files = 0;
  for (const std::string& folder : kLayers) {
    const fs::path dir = fs::path(AIS_SOURCE_DIR) / folder;
    // Stops the test when a layer's folder is missing, since the directory iterator would throw on
    // it.
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      ++files;
      std::ifstream in(entry.path());
      std::string line;
      // The count advances in the loop header, so lines skipped by continue are numbered too and
      // the reported position is right.
      for (int number = 1; std::getline(in, line); ++number) {
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        // ADD_FAILURE does not end the test, so one run reports every offending include.
        if (auto why = brokenRule(folder, m[2], m[1] == "<"))
          ADD_FAILURE() << fs::relative(entry.path(), AIS_SOURCE_DIR).string() << ":" << number
                        << ": " << line << "  -- " << *why;
      }
    }
  }
  EXPECT_GT(files, 0) << "no sources found under " << AIS_SOURCE_DIR;
}

}  // namespace
