#include <fcntl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <vector>

#include "console/terminal.h"

namespace loomledger {

namespace {

constexpr int kNoByte = -1;
// The rest of an escape sequence follows its ESC at once; a lone Esc key
// sends nothing more.
constexpr int kSequenceWaitUs = 100'000;
constexpr unsigned char kEscape = 0x1b;

// Every signal that ends the program unless handled and that may come from
// outside it, from the keeper's keys, the shell, a timer or a limit: the
// terminal's settings come back before the program ends. The faults that
// the program's own instructions raise (SIGSEGV, SIGBUS, SIGFPE, SIGILL, and
// SIGTRAP, a debugger's) are left to their default: the program is broken
// by then, and a handler returning would run the faulting instruction again.
constexpr std::array kEnding = {
    SIGINT,    SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
    SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPIPE, SIGABRT, SIGSYS,
#ifdef SIGPOLL  // SIGIO, where its default ends the program
    SIGPOLL,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// The ending signals, the real-time ones where the system has them (their
// default ends the program too), then the stop and the continue.
std::vector<int> handledSignals() {
  std::vector<int> handled(kEnding.begin(), kEnding.end());
#if defined(SIGRTMIN) && defined(SIGRTMAX)
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) handled.push_back(signal);
#endif
  handled.push_back(SIGTSTP);
  handled.push_back(SIGCONT);
  return handled;
}

// Read by the signal handlers; set before any handler is installed.
int gKeyboard = -1;
termios gCookedMode{};
termios gSingleKeyMode{};

void setMode(const termios& mode) { ::tcsetattr(gKeyboard, TCSANOW, &mode); }

extern "C" void restoreTerminalAndDie(int signal) {
  setMode(gCookedMode);
  // SA_RESETHAND has put the default action back: raising again ends the
  // program as the signal demands, once this handler returns.
  ::raise(signal);
}

// Ctrl-Z: the keeper's shell gets its terminal back as it was, then the
// program stops; SIGCONT takes up the pause again.
extern "C" void restoreTerminalAndStop(int /*signal*/) {
  const int savedErrno = errno;
  setMode(gCookedMode);
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  struct sigaction self {};
  ::sigaction(SIGTSTP, &stop, &self);
  sigset_t blocked;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGTSTP);
  // The handler runs with SIGTSTP blocked: let it through to stop here.
  ::sigprocmask(SIG_UNBLOCK, &blocked, nullptr);
  ::raise(SIGTSTP);
  ::sigaction(SIGTSTP, &self, nullptr);
  errno = savedErrno;
}

extern "C" void resumeSingleKeyMode(int /*signal*/) {
  const int savedErrno = errno;
  setMode(gSingleKeyMode);
  errno = savedErrno;
}

void (*handlerFor(int signal))(int) {
  if (signal == SIGTSTP) return restoreTerminalAndStop;
  if (signal == SIGCONT) return resumeSingleKeyMode;
  return restoreTerminalAndDie;
}

// Single-key, no-echo mode for the guard's lifetime. The terminal's own
// settings come back when it ends, when a signal ends the program, and while
// the program is stopped.
struct SingleKeyMode {
  explicit SingleKeyMode(int fd) {
    if (::tcgetattr(fd, &gCookedMode) != 0) return;
    gSingleKeyMode = gCookedMode;
    gSingleKeyMode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    gSingleKeyMode.c_cc[VMIN] = 1;
    gSingleKeyMode.c_cc[VTIME] = 0;
    gKeyboard = fd;
    for (std::size_t i = 0; i < handled.size(); ++i) install(handled[i], previous[i]);
    active = ::tcsetattr(fd, TCSANOW, &gSingleKeyMode) == 0;
  }

  // A signal that came between restoring the modes and the handlers would
  // find the pause still in force: SIGCONT would bring single-key mode back
  // for good. Held back until both are done, it meets the program's own
  // handling instead.
  ~SingleKeyMode() {
    if (gKeyboard < 0) return;
    sigset_t held;
    sigemptyset(&held);
    for (const int signal : handled) sigaddset(&held, signal);
    sigset_t before;
    ::sigprocmask(SIG_BLOCK, &held, &before);
    setMode(gCookedMode);
    for (std::size_t i = 0; i < handled.size(); ++i) ::sigaction(handled[i], &previous[i], nullptr);
    gKeyboard = -1;
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
  }

  SingleKeyMode(const SingleKeyMode&) = delete;
  SingleKeyMode& operator=(const SingleKeyMode&) = delete;

  // A signal the keeper's shell set to be ignored stays ignored.
  static void install(int signal, struct sigaction& saved) {
    ::sigaction(signal, nullptr, &saved);
    if (saved.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_handler = handlerFor(signal);
    const bool ends = signal != SIGTSTP && signal != SIGCONT;
    action.sa_flags = ends ? SA_RESETHAND : SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
  }

  bool active = false;
  std::vector<int> handled = handledSignals();
  std::vector<struct sigaction> previous = std::vector<struct sigaction>(handled.size());
};

// Waits a moment for the keyboard to have a byte. select() rather than
// poll(): some systems' poll() does not work on terminal devices.
bool byteArrivesSoon(int fd) {
  while (true) {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(fd, &ready);
    timeval timeout{};
    timeout.tv_usec = kSequenceWaitUs;
    const int selected = ::select(fd + 1, &ready, nullptr, nullptr, &timeout);
    if (selected >= 0 || errno != EINTR) return selected > 0;
  }
}

// The next byte from the keyboard, waiting as long as it takes; kNoByte when
// the terminal went away.
int readByte(int fd) {
  unsigned char byte = 0;
  ssize_t got = 0;
  while ((got = ::read(fd, &byte, 1)) < 0 && errno == EINTR) {
  }
  return got == 1 ? byte : kNoByte;
}

// The next byte of a key already begun, or kNoByte when the key ended.
int followingByte(int fd) { return byteArrivesSoon(fd) ? readByte(fd) : kNoByte; }

// Control sequences: ESC [ parameters final, ESC O final, or the Linux
// console's ESC [ [ letter for its function keys; Alt sends ESC and a key.
void consumeEscapeSequence(int fd) {
  const int introducer = followingByte(fd);
  if (introducer == 'O') followingByte(fd);
  if (introducer != '[') return;
  int c = followingByte(fd);
  if (c == '[') {
    followingByte(fd);
    return;
  }
  while (c >= 0x20 && c <= 0x3f) c = followingByte(fd);
}

// A character typed in UTF-8 arrives as a lead byte and its continuations.
void consumeContinuationBytes(int fd, int lead) {
  const int count = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc0 ? 1 : 0;
  for (int i = 0; i < count; ++i) followingByte(fd);
}

void consumeOneKey(int fd) {
  const int first = readByte(fd);
  if (first == kEscape) {
    consumeEscapeSequence(fd);
  } else if (first != kNoByte) {
    consumeContinuationBytes(fd, first);
  }
}

// Standard input when that is a terminal, else the controlling terminal, if
// the program has one; -1 when there is none.
int findKeyboard() {
  if (::isatty(STDIN_FILENO) == 1) return STDIN_FILENO;
  return ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
}

// Found at the first pause and kept open: a process gains no controlling
// terminal by waiting, so looking again at every pause only costs calls.
int keyboard() {
  static const int fd = findKeyboard();
  return fd;
}

}  // namespace

bool terminalKeyboardPresent() { return keyboard() >= 0; }

void waitForTerminalKey() {
  const int fd = keyboard();
  if (fd < 0) return;
  SingleKeyMode mode(fd);
  if (mode.active) consumeOneKey(fd);
}

std::ptrdiff_t readStandardInput(void* /*source*/, char* data, std::size_t size) {
  return ::read(STDIN_FILENO, data, size);
}

std::ptrdiff_t writeStandardOutput(void* /*sink*/, const char* data, std::size_t size) {
  return ::write(STDOUT_FILENO, data, size);
}

std::ptrdiff_t writeStandardError(void* /*sink*/, const char* data, std::size_t size) {
  return ::write(STDERR_FILENO, data, size);
}

}  // namespace loomledger
