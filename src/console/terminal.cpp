#include "console/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace loomledger {

namespace {

constexpr int kNoByte = -1;
constexpr int kWaitForever = -1;
// The rest of an escape sequence follows its ESC at once; a lone Esc key
// sends nothing more.
constexpr int kSequenceWaitMs = 100;
constexpr unsigned char kEscape = 0x1b;

constexpr std::array kInterruptions = {SIGINT, SIGTERM, SIGHUP};

// Read by the signal handler; set before the handler is installed.
int gKeyboard = -1;
termios gCookedMode{};

extern "C" void restoreTerminalAndDie(int signal) {
  ::tcsetattr(gKeyboard, TCSANOW, &gCookedMode);
  // SA_RESETHAND has put the default action back: raising again ends the
  // program as the signal demands, once this handler returns.
  ::raise(signal);
}

// Single-key, no-echo mode for the guard's lifetime. The terminal's own
// settings come back when it ends, or when an interruption ends the program.
struct SingleKeyMode {
  explicit SingleKeyMode(int fd) {
    if (::tcgetattr(fd, &gCookedMode) != 0) return;
    gKeyboard = fd;
    struct sigaction action {};
    action.sa_handler = restoreTerminalAndDie;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kInterruptions.size(); ++i) {
      ::sigaction(kInterruptions[i], &action, &previous[i]);
    }
    termios raw = gCookedMode;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    active = ::tcsetattr(fd, TCSANOW, &raw) == 0;
  }

  ~SingleKeyMode() {
    if (gKeyboard < 0) return;
    ::tcsetattr(gKeyboard, TCSANOW, &gCookedMode);
    for (std::size_t i = 0; i < kInterruptions.size(); ++i) {
      ::sigaction(kInterruptions[i], &previous[i], nullptr);
    }
    gKeyboard = -1;
  }

  SingleKeyMode(const SingleKeyMode&) = delete;
  SingleKeyMode& operator=(const SingleKeyMode&) = delete;

  bool active = false;
  std::array<struct sigaction, kInterruptions.size()> previous{};
};

// The next byte from the keyboard, or kNoByte when none came within the
// timeout or the terminal went away.
int readByte(int fd, int timeoutMs) {
  pollfd ready{fd, POLLIN, 0};
  int polled = 0;
  while ((polled = ::poll(&ready, 1, timeoutMs)) < 0 && errno == EINTR) {
  }
  if (polled <= 0) return kNoByte;
  unsigned char byte = 0;
  ssize_t got = 0;
  while ((got = ::read(fd, &byte, 1)) < 0 && errno == EINTR) {
  }
  return got == 1 ? byte : kNoByte;
}

// Control sequences: ESC [ parameters final, ESC O final, or the Linux
// console's ESC [ [ letter for its function keys; Alt sends ESC and a key.
void consumeEscapeSequence(int fd) {
  const int introducer = readByte(fd, kSequenceWaitMs);
  if (introducer == 'O') readByte(fd, kSequenceWaitMs);
  if (introducer != '[') return;
  int c = readByte(fd, kSequenceWaitMs);
  if (c == '[') {
    readByte(fd, kSequenceWaitMs);
    return;
  }
  while (c >= 0x20 && c <= 0x3f) c = readByte(fd, kSequenceWaitMs);
}

// A character typed in UTF-8 arrives as a lead byte and its continuations.
void consumeContinuationBytes(int fd, int lead) {
  const int count = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc0 ? 1 : 0;
  for (int i = 0; i < count; ++i) readByte(fd, kSequenceWaitMs);
}

void consumeOneKey(int fd) {
  const int first = readByte(fd, kWaitForever);
  if (first == kEscape) {
    consumeEscapeSequence(fd);
  } else if (first != kNoByte) {
    consumeContinuationBytes(fd, first);
  }
}

}  // namespace

void waitForTerminalKey() {
  const bool inputIsTerminal = ::isatty(STDIN_FILENO) == 1;
  const int fd = inputIsTerminal ? STDIN_FILENO : ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return;
  {
    SingleKeyMode mode(fd);
    if (mode.active) consumeOneKey(fd);
  }
  if (!inputIsTerminal) ::close(fd);
}

}  // namespace loomledger
