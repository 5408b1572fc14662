#pragma once
// A private print scheduler for a test program: a CUPS scheduler of its own,
// every folder and its socket under a fresh folder in /tmp, no port and no
// change to the system's print settings. While it runs, CUPS_SERVER names
// its socket, so the print system's clients of this process (Qt's print
// support among them) talk to it alone. It keeps the files of the jobs it
// receives; a raw queue that writes to /dev/null stands for a printer.
//
// A scheduler that cannot start fails the calling test: tests that print
// never skip.

#include <string>
#include <vector>

namespace testcups {

class PrintServer {
 public:
  PrintServer();
  // Not started: for programPrintServer.
  struct Later {};
  explicit PrintServer(Later) {}
  void start();
  void stop();
  ~PrintServer();
  PrintServer(const PrintServer&) = delete;
  PrintServer& operator=(const PrintServer&) = delete;

  bool running() const { return pid_ > 0; }
  const std::string& socket() const { return socket_; }

  // Adds a raw queue and makes it the scheduler's default printer.
  void addDefaultQueue(const std::string& name = "lienzo");
  // Removes the queue: the scheduler then has no printer at all.
  void removeQueue(const std::string& name = "lienzo");

  struct Job {
    int id = 0;
    std::string name;  // the job's name
    std::string file;  // the document it received
  };
  // The jobs received whole so far (named, their PDF complete), oldest first.
  std::vector<Job> jobs() const;
  // Waits up to 30 seconds until at least `count` jobs have arrived.
  std::vector<Job> waitForJobs(size_t count) const;

 private:
  std::string dir_;
  std::string socket_;
  int pid_ = -1;
};

// The scheduler of the whole test program: made now, started (and CUPS_SERVER
// set) when the program's tests begin, before any of them asks for a
// printer, and stopped when they end.
PrintServer* programPrintServer();

// The text of a PDF file, its lines in page order (pdftotext -layout).
std::string pdfText(const std::string& file, int firstPage = 0, int lastPage = 0);
// The page count of a PDF file (pdfinfo), -1 when it cannot be read.
int pdfPages(const std::string& file);

}  // namespace testcups
