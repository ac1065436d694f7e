// The clipboard on a real desktop: text put by the program is read by xclip in UTF-8 with LF line ends, and text
// set by xclip is pasted, both byte for byte in the program's set. Run on a display by clipboard_xvfb.sh.
// Usage: smoke_clipboard_desktop   (DISPLAY set; exit 0 when every check passed)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "controls/control_kit.h"
#include "host/window/message_queue.h"
#include "platform/events/event_step.h"
#include "platform/pictures/clipboard.h"
#include "platform/platform_startup.h"
#include "platform/text/str.h"

extern char** environ;

namespace {

int gFailures = 0;

void Check(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "FAILED: %s\n", what.c_str());
  ++gFailures;
}

// Runs xclip with the arguments, feeding it `input` and collecting its output (when asked: xclip -i stays behind
// to serve the selection, holding its output open), while the display keeps being served (the program owns the
// selection xclip asks for). The exit status, or -1.
int RunXclip(std::initializer_list<const char*> args, const std::string& input, std::string* output) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  if (output) posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  else posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<char*> argv{const_cast<char*>("xclip")};
  for (const char* a : args) argv.push_back(const_cast<char*>(a));
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, "xclip", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  if (spawned != 0) return -1;
  if (!input.empty() && write(in[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) return -1;
  close(in[1]);
  int status = 0;
  for (int i = 0; i < 1000; ++i) {
    HostWaitMessage(nullptr, 10);
    for (int k = 0; k < 50 && EventIsWaiting(); ++k) EventPumpOnceAny();
    if (waitpid(child, &status, WNOHANG) == child) break;
    status = -1;
  }
  char buffer[4096];
  for (ssize_t n; output && (n = read(out[0], buffer, sizeof buffer)) > 0;)
    output->append(buffer, static_cast<size_t>(n));
  close(out[0]);
  return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Pasted() {
  char* text = ClipGetText();
  if (!text) return "<null>";
  std::string out(text);
  StrFree(text);
  return out;
}

}  // namespace

int main(int /*argc*/, char** argv) {
  char error[256];
  if (!PlatformOpenDisplay(error, sizeof error)) {
    std::fprintf(stderr, "no display: %s\n", error);
    return 1;
  }
  ControlKitInstall();
  PlatformStartup(nullptr, nullptr, argv[0], 1);

  struct Case {
    const char* text;  // the program's set
    const char* utf8;  // what the desktop holds
  };
  const Case cases[] = {
      {"\xE1", "\u03B1"},
      {"log\nx", "log\nx"},
      {"a\tb\n\x1B\xBC\xBD\xB8\xF0", "a\tb\n\x1B\u2264\u2208\u221E\u03C0"},
  };
  for (const Case& c : cases) {
    if (!ClipOpenForPut()) {
      Check(false, "the clipboard opens");
      continue;
    }
    ClipPutText(c.text);
    ClipClose();
    std::string got;
    const int status = RunXclip({"-o", "-selection", "clipboard"}, "", &got);
    Check(status == 0, std::string("xclip -o exits 0 for ") + c.utf8);
    Check(got == c.utf8, std::string("xclip reads '") + c.utf8 + "', not '" + got + "'");
    Check(Pasted() == c.text, std::string("the program pastes back its own '") + c.utf8 + "'");
  }

  Check(RunXclip({"-i", "-selection", "clipboard"}, "\u03B2 \u2264 1\nnext", nullptr) == 0, "xclip -i exits 0");
  Check(ClipHasText(), "text set by xclip is there");
  // xclip's server takes the selection in a process of its own after xclip -i exits: on a loaded machine the
  // old owner may still answer for a moment, so wait (at most 5 s) for the new text.
  std::string pasted = Pasted();
  for (int k = 0; k < 100 && pasted != "\xE2 \xBC 1\nnext"; ++k) {
    HostWaitMessage(nullptr, 50);
    for (int n = 0; n < 50 && EventIsWaiting(); ++n) EventPumpOnceAny();
    pasted = Pasted();
  }
  Check(pasted == "\xE2 \xBC 1\nnext", "text set by xclip pastes as '\\xE2 \\xBC 1\\nnext', not '" + pasted + "'");

  PlatformShutdown();
  PlatformCloseDisplay();
  if (gFailures == 0) std::printf("clipboard on the desktop: every check passed\n");
  return gFailures == 0 ? 0 : 1;
}
