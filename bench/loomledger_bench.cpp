// Measures the program against its yardsticks and prints the ratios and the
// peak memory:
//   - long numbers and long junk lines, against a plain scan of the same bytes;
//   - a gigabyte of digits at a menu, in a factor and in its exponent, whose
//     peak resident memory must stay within the bound (since times vary from
//     machine to machine, the failures this benchmark reports are that bound
//     and a session that no longer does what its script says);
//   - a scripted session of some 200 lines, against a minimal program that
//     writes the same output at once and saves and loads the file once;
//   - a session of 4,000 price edits, each followed by the end-price table
//     (some 10 MB of output), against a plain program that writes the same
//     bytes in pieces of 64 KiB.
//
// Usage: loomledger_bench [--program PATH] [--size-mb N] [--memory-mb N]
//                         [--runs N] [--session-runs N]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr long kMemoryBoundKiB = 16 * 1024;
constexpr int kTableEdits = 4000;

struct Settings {
  std::string program = LOOMLEDGER_PROGRAM;
  std::size_t sizeMb = 200;
  std::size_t memoryMb = 1024;
  int runs = 3;
  int sessionRuns = 41;
};

// An input of the shape prefix, `count` copies of `filler`, suffix.
struct LongInput {
  const char* name;
  std::string prefix;
  char filler;
  std::string suffix;
};

const std::vector<LongInput>& longInputs() {
  static const std::vector<LongInput> inputs = {
      {"digits at the main menu", "", '7', "\n8\n"},
      {"zeros before a choice", "", '0', "8\n"},
      {"letters at the main menu", "", 'x', "\n8\n"},
      {"digits at a cost prompt", "1\n1\n", '7', "\n4\n8\n"},
      {"digits in a factor", "4\n1\n1.", '7', "\n3\n8\n"},
      {"digits in an exponent", "4\n1\n1e-", '7', "\n3\n8\n"},
  };
  return inputs;
}

struct Run {
  double seconds = 0;
  long peakKiB = 0;
  bool succeeded = false;
};

// Runs `argv` in `directory` with no terminal, its output read through a
// pipe as a driving program would. Its input is the file `inputFile`, or
// else `input` written through a pipe.
Run runCommand(const std::vector<std::string>& argv, const std::filesystem::path& directory,
               const std::filesystem::path& inputFile, const LongInput* input = nullptr,
               std::size_t count = 0) {
  int pipeFds[2] = {-1, -1};
  int outputFds[2] = {-1, -1};
  if ((input != nullptr && ::pipe(pipeFds) != 0) || ::pipe(outputFds) != 0) return {};
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    ::setsid();
    const int in = input != nullptr ? pipeFds[0] : ::open(inputFile.c_str(), O_RDONLY);
    ::dup2(in, STDIN_FILENO);
    ::dup2(outputFds[1], STDOUT_FILENO);
    ::close(outputFds[0]);
    if (input != nullptr) ::close(pipeFds[1]);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    if (::chdir(directory.c_str()) == 0) ::execv(args[0], args.data());
    ::_exit(127);
  }
  if (input != nullptr) {
    ::close(pipeFds[0]);
    const std::string chunk(1 << 20, input->filler);
    bool open = ::write(pipeFds[1], input->prefix.data(), input->prefix.size()) >= 0;
    for (std::size_t left = count; open && left > 0;) {
      const std::size_t part = std::min(left, chunk.size());
      open = ::write(pipeFds[1], chunk.data(), part) == static_cast<ssize_t>(part);
      left -= part;
    }
    if (open) open = ::write(pipeFds[1], input->suffix.data(), input->suffix.size()) >= 0;
    ::close(pipeFds[1]);
  }
  // Whatever the inputs above make it write fits in the pipe until now.
  ::close(outputFds[1]);
  static char drained[64 * 1024];
  while (::read(outputFds[0], drained, sizeof drained) > 0) {
  }
  ::close(outputFds[0]);
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return {elapsed.count(), usage.ru_maxrss, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void writeLongInput(const std::filesystem::path& file, const LongInput& input, std::size_t count) {
  std::ofstream out(file, std::ios::binary);
  out << input.prefix;
  const std::string chunk(1 << 20, input.filler);
  for (std::size_t left = count; left > 0; left -= std::min(left, chunk.size())) {
    out.write(chunk.data(), static_cast<std::streamsize>(std::min(left, chunk.size())));
  }
  out << input.suffix;
}

// Against a plain scan of the same bytes, both read from the same file.
void timeLongInputs(const Settings& settings, const std::filesystem::path& directory) {
  const std::filesystem::path file = directory / "input";
  std::printf("%-26s %10s %10s %7s %10s\n", "long input", "scan s", "program s", "ratio",
              "peak MiB");
  for (const LongInput& input : longInputs()) {
    writeLongInput(file, input, settings.sizeMb << 20);
    std::vector<double> scan;
    std::vector<double> program;
    long peak = 0;
    for (int i = 0; i < settings.runs; ++i) {
      scan.push_back(runCommand({PLAIN_SCAN_PROGRAM}, directory, file).seconds);
      const Run run = runCommand({settings.program}, directory, file);
      program.push_back(run.seconds);
      peak = std::max(peak, run.peakKiB);
    }
    std::printf("%-26s %10.3f %10.3f %7.2f %10.1f\n", input.name, median(scan), median(program),
                median(program) / median(scan), static_cast<double>(peak) / 1024);
  }
  std::filesystem::remove(file);
}

// A gigabyte through a pipe, never on disk; false when the bound was broken.
bool checkMemory(const Settings& settings, const std::filesystem::path& directory) {
  bool withinBound = true;
  std::printf("\n%-26s %10s %10s   (bound %ld MiB, input %zu MiB)\n", "memory", "peak MiB", "exit",
              kMemoryBoundKiB / 1024, settings.memoryMb);
  for (const LongInput& input : longInputs()) {
    const Run run = runCommand({settings.program}, directory, {}, &input, settings.memoryMb << 20);
    const bool ok = run.succeeded && run.peakKiB <= kMemoryBoundKiB;
    withinBound = withinBound && ok;
    std::printf("%-26s %10.1f %10s %s\n", input.name, static_cast<double>(run.peakKiB) / 1024,
                run.succeeded ? "0" : "failed", ok ? "" : "  <- over the bound");
  }
  return withinBound;
}

// About 200 lines: every menu, costs and factors, the table twice, a save
// and a load, and a few entries that are not numbers.
std::string sessionScript() {
  std::string script;
  for (int round = 0; round < 4; ++round) {
    const std::string n = std::to_string(round * 7 + 3);
    script += "1\n1\n" + n + "\n2\n" + n + "\n3\n";
    for (int mineral = 1; mineral <= 7; ++mineral)
      script += std::to_string(mineral) + "\n" + n + "\n";
    script += "8\n4\n2\n";
    for (int dye = 1; dye <= 5; ++dye) script += std::to_string(dye) + "\n-" + n + "\n";
    script += "6\n3\n1\n" + n + "\n2\n" + n + "\n3\n" + n + "\n4\n";
    script += "4\n1\n1.25\n2\n0.9\n3\nabc\n9\n";
  }
  script += "5\n6\n7\n5\n8\n";
  return script;
}

// The script picks menu items by number: once the menus change, it must
// fail here rather than time some other session.
bool sessionDoesWhatItSays(const std::filesystem::path& output) {
  std::ifstream in(output, std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  for (const char* step :
       {"7) Sincosite : 24\n", "5) Kraken's Blood : -24\n", "3) Expert Labor : 24\n",
        "2) Selling : 0.90\n", "That is an invalid number.", "Sailcloth",
        "File opened; data saved.\n", "File opened; saved data restored.\n"}) {
    if (text.find(step) == std::string::npos) {
      std::fprintf(stderr, "the session script no longer reaches \"%s\"\n", step);
      return false;
    }
  }
  return true;
}

// False when the session does not do what its script says.
bool timeSession(const Settings& settings, const std::filesystem::path& directory) {
  const std::filesystem::path script = directory / "session";
  const std::filesystem::path expected = directory / "expected";
  std::ofstream(script) << sessionScript();
  {
    // The minimal program writes exactly what the real one does.
    const std::string command =
        "cd '" + directory.string() + "' && setsid '" + settings.program + "' < session > expected";
    if (std::system(command.c_str()) != 0 || !sessionDoesWhatItSays(expected)) return false;
  }
  std::vector<double> minimal;
  std::vector<double> program;
  for (int i = 0; i < settings.sessionRuns; ++i) {
    minimal.push_back(
        runCommand({MINIMAL_SESSION_PROGRAM, expected.string()}, directory, script).seconds);
    program.push_back(runCommand({settings.program}, directory, script).seconds);
  }
  const double ratio = median(program) / median(minimal);
  std::printf("\n%-26s %10s %10s %7s\n", "session", "minimal ms", "program ms", "ratio");
  std::printf("%-26s %10.3f %10.3f %7.2f\n", "200 lines, save and load", median(minimal) * 1e3,
              median(program) * 1e3, ratio);
  return true;
}

// Hemp's price changed 4,000 times, the table shown after each change.
std::string tableSessionScript() {
  std::string script;
  for (int edit = 0; edit < kTableEdits; ++edit) {
    script += "1\n1\n" + std::to_string(edit * 37 % 100'000) + "\n4\n5\n";
  }
  return script + "8\n";
}

bool tableSessionDoesWhatItSays(const std::filesystem::path& output) {
  std::ifstream in(output, std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  const std::string lastHemp = "1) Hemp : " + std::to_string((kTableEdits - 1) * 37 % 100'000);
  std::size_t tables = 0;
  for (std::size_t at = 0; (at = text.find("Sailcloth", at)) != std::string::npos; ++at) ++tables;
  if (tables == static_cast<std::size_t>(kTableEdits) && text.find(lastHemp) != std::string::npos)
    return true;
  std::fprintf(stderr, "the table session no longer shows %d tables after its edits\n",
               kTableEdits);
  return false;
}

// Input from a file, output through a pipe, as a keeper's script runs it.
// False when the session does not do what its script says.
bool timeTableSession(const Settings& settings, const std::filesystem::path& directory) {
  const std::filesystem::path script = directory / "tables";
  const std::filesystem::path expected = directory / "tables-expected";
  std::ofstream(script) << tableSessionScript();
  {
    const std::string command = "cd '" + directory.string() + "' && setsid '" + settings.program +
                                "' < tables > tables-expected";
    if (std::system(command.c_str()) != 0 || !tableSessionDoesWhatItSays(expected)) return false;
  }
  std::vector<double> plain;
  std::vector<double> program;
  for (int i = 0; i < settings.sessionRuns; ++i) {
    plain.push_back(
        runCommand({PLAIN_WRITE_PROGRAM, expected.string()}, directory, script).seconds);
    program.push_back(runCommand({settings.program}, directory, script).seconds);
  }
  std::printf("\n%-26s %10s %10s %7s   (the plain program writes the same %.1f MB in 64 KiB)\n",
              "output-heavy session", "plain ms", "program ms", "ratio",
              static_cast<double>(std::filesystem::file_size(expected)) / 1e6);
  std::printf("%-26s %10.3f %10.3f %7.2f\n", "4,000 edits and tables", median(plain) * 1e3,
              median(program) * 1e3, median(program) / median(plain));
  return true;
}

bool parse(int argc, char** argv, Settings& settings) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    const char* value = argv[i + 1];
    if (flag == "--program") {
      settings.program = std::filesystem::absolute(value).string();
    } else if (flag == "--size-mb") {
      settings.sizeMb = std::strtoul(value, nullptr, 10);
    } else if (flag == "--memory-mb") {
      settings.memoryMb = std::strtoul(value, nullptr, 10);
    } else if (flag == "--runs") {
      settings.runs = std::max(1, std::atoi(value));
    } else if (flag == "--session-runs") {
      settings.sessionRuns = std::max(1, std::atoi(value));
    } else {
      return false;
    }
  }
  return argc % 2 == 1;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  if (!parse(argc, argv, settings)) {
    std::cerr << "usage: loomledger_bench [--program PATH] [--size-mb N] [--memory-mb N] "
                 "[--runs N] [--session-runs N]\n";
    return 2;
  }
  std::signal(SIGPIPE, SIG_IGN);
  std::string pattern =
      (std::filesystem::temp_directory_path() / "loomledger-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 2;
  const std::filesystem::path directory = pattern;
  std::printf("program: %s\n\n", settings.program.c_str());
  timeLongInputs(settings, directory);
  const bool withinBound = checkMemory(settings, directory);
  const bool sessionSound = timeSession(settings, directory);
  const bool tableSessionSound = timeTableSession(settings, directory);
  std::filesystem::remove_all(directory);
  return withinBound && sessionSound && tableSessionSound ? 0 : 1;
}
