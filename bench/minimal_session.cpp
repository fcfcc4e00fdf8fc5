// The yardstick for a whole session: the least any program could do with it.
// It reads all of standard input, writes the session's known output in one
// go, and saves and loads a 76-byte price file durably, as the session does.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: minimal_session EXPECTED_OUTPUT_FILE\n";
    return 2;
  }
  std::ifstream expected(argv[1], std::ios::binary);
  const std::string output(std::istreambuf_iterator<char>(expected), {});
  std::ios::sync_with_stdio(false);
  const std::string input(std::istreambuf_iterator<char>(std::cin), {});
  std::array<unsigned char, 76> image{};
  const int fd = ::open("weavery.dat.new", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  bool saved = fd >= 0 && ::write(fd, image.data(), image.size()) == 76 && ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  saved = saved && std::rename("weavery.dat.new", "weavery.dat") == 0;
  const int directory = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    ::fsync(directory);
    ::close(directory);
  }
  const int in = ::open("weavery.dat", O_RDONLY | O_CLOEXEC);
  const bool loaded = in >= 0 && ::read(in, image.data(), image.size()) == 76;
  if (in >= 0) ::close(in);
  std::cout << output;
  std::cout.flush();
  return saved && loaded && !input.empty() ? 0 : 1;
}
