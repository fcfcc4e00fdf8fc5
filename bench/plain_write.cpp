// The yardstick for writing: the least any program could do to show a
// session's output. It reads all of standard input, then writes the known
// output, read from the file it is given, in pieces of 64 KiB.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: plain_write OUTPUT_FILE\n", stderr);
    return 2;
  }
  std::string output(std::filesystem::file_size(argv[1]), '\0');
  std::ifstream(argv[1], std::ios::binary)
      .read(output.data(), static_cast<std::streamsize>(output.size()));
  std::vector<char> input(64 * 1024);
  while (::read(STDIN_FILENO, input.data(), input.size()) > 0) {
  }
  constexpr std::size_t kPiece = 64 * 1024;
  for (std::size_t done = 0; done < output.size();) {
    const ssize_t written =
        ::write(STDOUT_FILENO, output.data() + done, std::min(kPiece, output.size() - done));
    if (written <= 0) return 1;
    done += static_cast<std::size_t>(written);
  }
  return 0;
}
