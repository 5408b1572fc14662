/*
 * Keeps a stack of open function frames, pushed and popped by ProcFrame, and copies it on request
 * into records that own their text. Frames must close in reverse order, because the destructor
 * removes whichever is last.
 */
#include "runtime/trace.h"

#include <cstring>

namespace rt {

namespace {

struct OpenFrame {
  const char* name;
  const char* file;
  int line;
};

// The program runs in one thread; the frames of that thread's call chain.
std::vector<OpenFrame>& frames() {
  static std::vector<OpenFrame> open;
  return open;
}

std::string moduleName(const char* file) {
  const char* slash = std::strrchr(file, '/');
  // "app/main.cpp" gives "main.cpp"; a name without a slash stays whole.
  return slash ? slash + 1 : file;
}

}  // namespace

ProcFrame::ProcFrame(const char* name, const char* file, int line) {
  frames().push_back({name, file, line});
}

ProcFrame::~ProcFrame() {
  frames().pop_back();
}

void setProcLine(int line) {
  if (!frames().empty()) frames().back().line = line;
}

std::vector<TraceFrame> currentTrace() {
  std::vector<TraceFrame> trace;
  const auto& open = frames();
  trace.reserve(open.size());
  for (auto it = open.rbegin(); it != open.rend(); ++it)
    trace.push_back({it->name, it->line, moduleName(it->file)});
  return trace;
}

}  // namespace rt
