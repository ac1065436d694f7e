// A CUPS scheduler of the test's own: cupsd started in the foreground with a private configuration listening on
// a socket in the test's folder, one cups-pdf queue added with lpadmin and made the default, and stopped by its
// pid. Its job numbers start at a number of this process, so that the PDF files cups-pdf writes (into the
// folder its own configuration names, the job owner's home by default) are told apart from every other run's.
#pragma once
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "pdf_tools.h"

class PrivateCupsd {
 public:
  static constexpr const char* kQueue = "curvixpdf";

  // Why the scheduler cannot run here; empty when it can.
  static std::string Missing() {
    namespace fs = std::filesystem;
    for (const char* path : {"/usr/sbin/cupsd", "/usr/sbin/lpadmin", "/usr/bin/lpstat", "/usr/lib/cups/backend/cups-pdf",
                             kPpd}) {
      if (!fs::exists(path)) return std::string(path) + " is not installed";
    }
    // The cups-pdf backend is root's only (mode 0700), and the scheduler runs it as root only when it is root.
    if (geteuid() != 0) return "the cups-pdf backend runs only under a scheduler started as root";
    return "";
  }

  // Starts the scheduler in folder, listening on socket; false (with the reason in the test's output) when it
  // does not answer or the queue cannot be added.
  bool Start(const std::filesystem::path& folder, const std::filesystem::path& socket) {
    namespace fs = std::filesystem;
    // One private scheduler at a time: cups-pdf writes every scheduler's jobs into one folder.
    lockFd_ = open("/tmp/curvix-private-cupsd.lock", O_CREAT | O_RDWR | O_CLOEXEC, 0666);
    if (lockFd_ >= 0) flock(lockFd_, LOCK_EX);
    folder_ = folder / "cupsd";
    socket_ = socket;
    for (const char* sub : {"conf", "cache", "state", "spool/tmp", "log"}) fs::create_directories(folder_ / sub);
    // The filters run as the scheduler's own user and read the spooled files below these folders.
    for (fs::path p = folder_ / "spool"; p != folder.parent_path(); p = p.parent_path()) chmod(p.c_str(), 0755);
    std::ofstream(folder_ / "conf/cupsd.conf") << "Listen " << socket_.string() << "\n"
                                               << "LogLevel warn\nBrowsing No\nWebInterface No\n"
                                                  "DefaultAuthType None\n"
                                                  "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n";
    std::ofstream(folder_ / "conf/cups-files.conf")
        << "ServerRoot " << (folder_ / "conf").string() << "\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\n"
        << "CacheDir " << (folder_ / "cache").string() << "\nStateDir " << (folder_ / "state").string() << "\n"
        << "RequestRoot " << (folder_ / "spool").string() << "\nTempDir " << (folder_ / "spool/tmp").string() << "\n"
        << "AccessLog " << (folder_ / "log/access_log").string() << "\nErrorLog "
        << (folder_ / "log/error_log").string() << "\nPageLog " << (folder_ / "log/page_log").string() << "\n";
    firstJob_ = 100000 + static_cast<int>(getpid() % 100000) * kJobsPerRun;
    // Written after the spool folder, so the scheduler takes the cache as newer and reads its next job number.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ofstream(folder_ / "cache/job.cache") << "# Job cache file for CUPS v2.4\nNextJobId " << firstJob_ << "\n";

    const std::string conf = (folder_ / "conf/cupsd.conf").string();
    const std::string files = (folder_ / "conf/cups-files.conf").string();
    pid_ = fork();
    if (pid_ == 0) {
      execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid_ < 0) return false;
    if (!WaitFor([&] { return Lpstat("-r").find("is running") != std::string::npos; }, 10)) {
      ADD_FAILURE() << "the private cupsd did not answer";
      return false;
    }
    const std::string added = CommandOutput("/usr/sbin/lpadmin -h " + ShellQuoted(socket_.string()) + " -p " + kQueue +
                                            " -E -v cups-pdf:/ -P " + kPpd + " 2>&1 && /usr/sbin/lpadmin -h " +
                                            ShellQuoted(socket_.string()) + " -d " + kQueue + " 2>&1 && echo added");
    if (added.find("added") == std::string::npos) {
      ADD_FAILURE() << "lpadmin: " << added;
      return false;
    }
    outputFolderMade_ = !std::filesystem::exists(OutputFolder());
    return true;
  }

  ~PrivateCupsd() { Stop(); }

  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
      pid_ = -1;
    }
    for (const std::filesystem::path& made : made_) std::filesystem::remove(made);
    made_.clear();
    std::error_code error;
    if (outputFolderMade_ && std::filesystem::is_empty(OutputFolder(), error)) std::filesystem::remove(OutputFolder());
    outputFolderMade_ = false;
    if (lockFd_ >= 0) close(lockFd_);
    lockFd_ = -1;
  }

  // The jobs of the scheduler that are not completed (pending, held, processing): lpstat's lines.
  std::string OpenJobs() const { return Lpstat("-o"); }
  std::string CompletedJobs() const { return Lpstat("-W completed -o"); }

  int FirstJob() const { return firstJob_; }

  // The folder cups-pdf writes into: the "Out" setting of its configuration in the system's CUPS folder,
  // ${HOME} being the job owner's home (the owner is this process's user).
  static std::filesystem::path OutputFolder() {
    std::string out = "${HOME}/PDF";
    std::ifstream conf("/etc/cups/cups-pdf.conf");
    for (std::string line; std::getline(conf, line);) {
      if (line.rfind("Out ", 0) == 0) out = line.substr(4);
    }
    const passwd* user = getpwuid(geteuid());
    const std::string home = user && user->pw_dir ? user->pw_dir : "/root";
    const size_t at = out.find("${HOME}");
    if (at != std::string::npos) out.replace(at, 7, home);
    return out;
  }

  // Waits (at most 60 s) for the PDF of that job; empty when none came. It is removed when the scheduler stops.
  std::filesystem::path WaitForOutput(int job) {
    const std::string suffix = "job_" + std::to_string(job) + ".pdf";
    std::filesystem::path found;
    WaitFor(
        [&] {
          for (const std::filesystem::path& p : OutputFiles()) {
            const std::string name = p.filename().string();
            if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
                CompletedJobs().find(std::string(kQueue) + "-" + std::to_string(job)) != std::string::npos) {
              found = p;
              return true;
            }
          }
          return false;
        },
        60);
    if (!found.empty()) made_.push_back(found);
    return found;
  }

  // The output files of this scheduler's jobs (other runs may write into the same folder meanwhile).
  std::vector<std::filesystem::path> NewOutput() const {
    std::vector<std::filesystem::path> ours;
    for (const std::filesystem::path& p : OutputFiles()) {
      const std::string name = p.filename().string();
      const size_t at = name.rfind("job_");
      const int job = at == std::string::npos ? 0 : std::atoi(name.c_str() + at + 4);
      if (job >= firstJob_ && job < firstJob_ + kJobsPerRun) ours.push_back(p);
    }
    return ours;
  }

 private:
  static constexpr const char* kPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
  static constexpr int kJobsPerRun = 100;

  std::string Lpstat(const std::string& options) const {
    return CommandOutput("/usr/bin/lpstat -h " + ShellQuoted(socket_.string()) + " " + options + " 2>&1");
  }

  static std::vector<std::filesystem::path> OutputFiles() {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(OutputFolder(), error)) files.push_back(entry.path());
    return files;
  }

  template <typename Condition>
  static bool WaitFor(Condition condition, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return condition();
  }

  std::filesystem::path folder_;
  std::filesystem::path socket_;
  pid_t pid_ = -1;
  int firstJob_ = 0;
  int lockFd_ = -1;
  bool outputFolderMade_ = false;
  std::vector<std::filesystem::path> made_;
};
