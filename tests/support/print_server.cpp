/*
 * Runs a private cupsd as a child process and reads back the jobs sent to it. start() builds a
 * folder tree and two configuration files, forks the scheduler and points CUPS_SERVER at its
 * socket; the queue methods then reach it through lpadmin and lpstat, which inherit that variable.
 * jobs() does not ask the scheduler but reads its spool folder, so it depends on the file names
 * and formats there. stop() ends the child and deletes the folder with the received documents, so
 * read them before calling it.
 */
#include "tests/support/print_server.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace testcups {

namespace fs = std::filesystem;

namespace {

// Returns standard output alone. The exit status is dropped and a failed popen gives an empty
// string, so callers judge success by the text.
std::string output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

bool run(const std::string& command) {
  return std::system(command.c_str()) == 0;
}

void write(const fs::path& file, const std::string& text) {
  std::ofstream(file) << text;
}

// The job's name from its control file: the IPP attribute job-name, a
// name tag, a two-byte name length, the name, a two-byte value length and
// the value.
std::string jobName(const fs::path& control) {
  std::ifstream in(control, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string key = "job-name";
  const size_t at = bytes.find(key);
  // Without the attribute or both length bytes the name is empty, and jobs() passes the file over.
  // The check also keeps v + 2 within bytes, so substr cannot throw.
  if (at == std::string::npos || at + key.size() + 2 > bytes.size()) return {};
  const size_t v = at + key.size();
  // The high byte comes first: 0x01 0x04 gives 260. The casts keep bytes from 0x80 up from turning
  // negative where char is signed.
  const size_t length =
      (static_cast<unsigned char>(bytes[v]) << 8) | static_cast<unsigned char>(bytes[v + 1]);
  return bytes.substr(v + 2, length);
}

// Whether the document has arrived whole: a PDF ends with its %%EOF marker.
bool wholePdf(const fs::path& document) {
  // Opening at the end makes tellg return the size. A missing file gives -1, so it is rejected
  // below together with an empty one.
  std::ifstream in(document, std::ios::binary | std::ios::ate);
  const std::streamoff size = in.tellg();
  if (size <= 0) return false;
  // Looks at the last 64 bytes, since a line end may follow the marker; a 40-byte file is read
  // from its start.
  const std::streamoff tail = std::min<std::streamoff>(size, 64);
  in.seekg(size - tail);
  std::string end(static_cast<size_t>(tail), '\0');
  in.read(end.data(), tail);
  return end.find("%%EOF") != std::string::npos;
}

}  // namespace

PrintServer::PrintServer() {
  start();
}

void PrintServer::start() {
  // mkdtemp writes the final name over the X's, so this must be a writable array. If it fails,
  // dir_ stays empty and a later stop() has nothing to remove.
  char name[] = "/tmp/lienzo-cups-XXXXXX";
  if (!mkdtemp(name)) {
    ADD_FAILURE() << "cannot make the print scheduler's folder";
    return;
  }
  dir_ = name;
  // mkdtemp creates the folder with mode 0700; other users, such as lp, must be able to pass
  // through it.
  chmod(dir_.c_str(), 0755);
  socket_ = dir_ + "/cups.sock";
  for (const char* sub : {"root", "cache", "state", "spool", "tmp", "log"})
    fs::create_directory(fs::path(dir_) / sub);
  const bool root = geteuid() == 0;
  if (root)
    run("chown lp:lp '" + dir_ + "/cache' '" + dir_ + "/state' '" + dir_ + "/spool' '" + dir_ +
        "/tmp'");
  // PreserveJobFiles keeps the spooled files after a job is finished; jobs() could miss finished
  // jobs without it.
  write(fs::path(dir_) / "cupsd.conf",
        "Listen " + socket_ +
            "\nLogLevel warn\nPreserveJobFiles Yes\nPreserveJobHistory Yes\nWebInterface No\n"
            "Browsing No\nDefaultAuthType None\n"
            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
            "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
  // FileDevice permits the file: address that addDefaultQueue gives its queue. The lp user is set
  // only under root, matching the chown above.
  write(fs::path(dir_) / "cups-files.conf",
        std::string(root ? "User lp\nGroup lp\nSystemGroup root\n" : "") + "ServerRoot " + dir_ +
            "/root\nCacheDir " + dir_ + "/cache\nStateDir " + dir_ + "/state\nRequestRoot " + dir_ +
            "/spool\nTempDir " + dir_ + "/tmp\nAccessLog " + dir_ + "/log/access_log\nErrorLog " +
            dir_ + "/log/error_log\nPageLog " + dir_ + "/log/page_log\nFileDevice Yes\n");

  const pid_t pid = fork();
  if (pid == 0) {
    // The scheduler ends with the test program, however that ends.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const std::string conf = dir_ + "/cupsd.conf", files = dir_ + "/cups-files.conf";
    execl("/usr/sbin/cupsd", "cupsd", "-F", "-c", conf.c_str(), "-s", files.c_str(),
          static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit skips the exit handlers and stream buffers copied from
    // the test program.
    _exit(127);
  }
  pid_ = pid;
  setenv("CUPS_SERVER", socket_.c_str(), 1);
  for (int i = 0; i < 200; ++i) {
    if (output("lpstat -r 2>/dev/null") == "scheduler is running\n") return;
    int status = 0;
    // WNOHANG only polls: a child that has already exited ends the wait early instead of using up
    // all 200 tries.
    if (waitpid(pid_, &status, WNOHANG) == pid_) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ADD_FAILURE() << "the print scheduler did not start within 20 seconds; its log:\n"
                << output("cat '" + dir_ + "/log/error_log' 2>&1");
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

PrintServer::~PrintServer() {
  stop();
}

void PrintServer::stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    // Waiting first means the scheduler is gone before its folder is deleted. The resets below
    // make a second stop(), such as the destructor's, do nothing.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  if (!dir_.empty()) fs::remove_all(dir_);
  dir_.clear();
}

void PrintServer::addDefaultQueue(const std::string& name) {
  // The -E after -p enables the queue and lets it accept jobs. The name stands in single quotes
  // for the shell, so it must not contain one.
  EXPECT_TRUE(run("lpadmin -p '" + name + "' -E -v file:///dev/null && lpadmin -d '" + name + "'"))
      << "cannot add the queue " << name;
  for (int i = 0; i < 100; ++i) {
    // The colon and line end delimit the name, so a default called lienzo2 does not pass for
    // lienzo.
    if (output("lpstat -d 2>/dev/null").find(": " + name + "\n") != std::string::npos) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ADD_FAILURE() << "the queue " << name << " did not become the default";
}

void PrintServer::removeQueue(const std::string& name) {
  EXPECT_TRUE(run("lpadmin -x '" + name + "'")) << "cannot remove the queue " << name;
  for (int i = 0; i < 100; ++i) {
    if (output("lpstat -d 2>/dev/null").find(": " + name + "\n") == std::string::npos) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ADD_FAILURE() << "the queue " << name << " is still the default";
}

std::vector<PrintServer::Job> PrintServer::jobs() const {
  std::vector<Job> out;
  const fs::path spool = fs::path(dir_) / "spool";
  std::error_code ec;
  // With ec, a spool folder that cannot be opened gives an empty loop instead of an exception.
  for (const auto& entry : fs::directory_iterator(spool, ec)) {
    const std::string file = entry.path().filename().string();
    if (file.size() < 2 || file[0] != 'c') continue;
    Job job;
    job.id = std::atoi(file.c_str() + 1);
    job.name = jobName(entry.path());
    char document[32];
    // Control file and document share the job number: c00012 gives id 12 and document d00012-001.
    std::snprintf(document, sizeof document, "d%05d-001", job.id);
    job.file = (spool / document).string();
    // The spooler writes the job's files as the job arrives: a job counts
    // once its name and its whole document are there.
    if (!job.name.empty() && wholePdf(job.file)) out.push_back(job);
  }
  std::sort(out.begin(), out.end(), [](const Job& a, const Job& b) { return a.id < b.id; });
  return out;
}

std::vector<PrintServer::Job> PrintServer::waitForJobs(size_t count) const {
  for (int i = 0; i < 300; ++i) {
    const std::vector<Job> found = jobs();
    if (found.size() >= count) return found;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // After the last try this returns whatever has arrived, possibly fewer than count, so callers
  // must check the size.
  return jobs();
}

PrintServer* programPrintServer() {
  static PrintServer* server = new PrintServer(PrintServer::Later{});
  class Scheduler : public ::testing::Environment {
   public:
    void SetUp() override { server->start(); }
    void TearDown() override { server->stop(); }
  };
  // The static registers the environment once, and GoogleTest then owns it. The first call must
  // come before RUN_ALL_TESTS, or SetUp will not start the server. The server object is never
  // deleted; TearDown does the stopping.
  static const bool registered = (::testing::AddGlobalTestEnvironment(new Scheduler), true);
  (void)registered;
  return server;
}

std::string pdfText(const std::string& file, int firstPage, int lastPage) {
  std::string range;
  // Zero leaves that end of the page range open, so the defaults give the whole document.
  if (firstPage > 0) range += " -f " + std::to_string(firstPage);
  if (lastPage > 0) range += " -l " + std::to_string(lastPage);
  return output("pdftotext -layout" + range + " '" + file + "' -");
}

int pdfPages(const std::string& file) {
  std::istringstream info(output("pdfinfo '" + file + "' 2>/dev/null"));
  for (std::string line; std::getline(info, line);)
    if (line.rfind("Pages:", 0) == 0) return std::atoi(line.c_str() + 6);
  return -1;
}

}  // namespace testcups
