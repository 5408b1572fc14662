#pragma once
// The call trace of the program's own functions. A function of app/ opens with
// RT_PROC("Name"); the error log's trace lists the open frames from the
// innermost out to MAIN.

#include <vector>

#include "runtime/error.h"

namespace rt {

// Opens a frame for the scope's lifetime. The name and file are kept by
// pointer: pass literals, as RT_PROC does.
class ProcFrame {
 public:
  ProcFrame(const char* name, const char* file, int line);
  ~ProcFrame();
  ProcFrame(const ProcFrame&) = delete;
  ProcFrame& operator=(const ProcFrame&) = delete;
};

// Records the source line the innermost frame has reached.
void setProcLine(int line);

// The open frames, innermost first.
std::vector<TraceFrame> currentTrace();

}  // namespace rt

#define RT_PROC(name) ::rt::ProcFrame rt_proc_frame_(name, __FILE__, __LINE__)
#define RT_LINE() ::rt::setProcLine(__LINE__)
