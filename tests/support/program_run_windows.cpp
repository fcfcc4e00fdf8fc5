/*
 * Windows version of runProgram. It starts the program that sits beside the test executable, with
 * three inheritable pipes and no console, in the given directory. A feeder thread writes the
 * input, another thread drains standard error and the calling thread reads standard output, so a
 * full pipe buffer on one side cannot stall the rest. A watchdog thread ends the program at the
 * time limit and records its exit code otherwise. The output's CRLF line ends are turned into LF
 * afterwards.
 */
#include <windows.h>

#include <string>
#include <thread>

#include "support/program_run.h"

namespace loomledger::testing {

namespace {

constexpr DWORD kTimeLimitMs = 20000;

// The program is built beside this test program.
std::filesystem::path programPath() {
  std::wstring self(MAX_PATH, L'\0');
  // The buffer is trimmed to the length GetModuleFileNameW reports.
  self.resize(::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
  return std::filesystem::path(self).parent_path() / LOOMLEDGER_PROGRAM;
}

struct Pipe {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
};

// A pipe one end of which the program inherits: the read end when it reads.
Pipe makePipe(bool childReads) {
  // Both ends start inheritable, and then the parent's end is made non-inheritable; if the child
  // held the parent's end, the pipe would never reach end of file.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  Pipe pipe;
  ::CreatePipe(&pipe.read, &pipe.write, &inherit, 0);
  ::SetHandleInformation(childReads ? pipe.write : pipe.read, HANDLE_FLAG_INHERIT, 0);
  return pipe;
}

std::string readAll(HANDLE from) {
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  // ReadFile fails once every write end is closed, which ends the loop.
  while (::ReadFile(from, buffer, sizeof buffer, &got, nullptr) != 0 && got > 0) {
    text.append(buffer, got);
  }
  return text;
}

// "\r\n" as "\n"; false when some line ended otherwise.
bool toUnixLineEnds(std::string& text) {
  std::string unix;
  bool native = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Drops the '\r' of a "\r\n" pair: "a\r\nb\n" becomes "a\nb\n" and returns false, because the
    // last '\n' had no '\r'.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) native = false;
    // A lone '\r' also makes the text non-native.
    if (text[i] == '\r') native = false;
    unix += text[i];
  }
  text = unix;
  return native;
}

}  // namespace

ProgramResult runProgram(const std::string& input, const std::filesystem::path& directory) {
  const Pipe in = makePipe(true);
  const Pipe out = makePipe(false);
  const Pipe err = makePipe(false);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in.read;
  startup.hStdOutput = out.write;
  startup.hStdError = err.write;
  PROCESS_INFORMATION process{};
  const std::wstring program = programPath().wstring();
  std::wstring commandLine = L"\"" + program + L"\"";
  // No console: the table's pauses have no key to wait for.
  const bool started =
      ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                       DETACHED_PROCESS, nullptr, directory.c_str(), &startup, &process) != 0;
  ::CloseHandle(in.read);
  ::CloseHandle(out.write);
  ::CloseHandle(err.write);
  // The parent closed the child's ends above so that the reads here end when the program ends.
  ProgramResult result;
  if (!started) {
    ::CloseHandle(in.write);
    ::CloseHandle(out.read);
    ::CloseHandle(err.read);
    return result;
  }
  // Ends a program still running at the time limit, so that its pipes close.
  std::thread watchdog([&] {
    // On timeout exited stays false and exitCode stays -1; waiting after termination lets the
    // pipes close.
    if (::WaitForSingleObject(process.hProcess, kTimeLimitMs) != WAIT_OBJECT_0) {
      ::TerminateProcess(process.hProcess, 1);
      ::WaitForSingleObject(process.hProcess, INFINITE);
      return;
    }
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    result.exited = true;
    result.exitCode = static_cast<int>(code);
  });
  // Closing the write end after the input is sent lets the program see the end of its input.
  std::thread feeder([&] {
    DWORD written = 0;
    ::WriteFile(in.write, input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
    ::CloseHandle(in.write);
  });
  std::thread errors([&] { result.errors = readAll(err.read); });
  result.output = readAll(out.read);
  // All three threads write into result or close handles, so they are joined before it is read or
  // returned.
  feeder.join();
  errors.join();
  watchdog.join();
  ::CloseHandle(out.read);
  ::CloseHandle(err.read);
  ::CloseHandle(process.hProcess);
  ::CloseHandle(process.hThread);
  // The conversion runs only after every reader has finished.
  result.nativeLineEnds = toUnixLineEnds(result.output);
  return result;
}

}  // namespace loomledger::testing
