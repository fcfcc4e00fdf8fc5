// The yardstick for reading long input: a plain scan of standard input that
// only counts its digits, as fast as the standard streams go.
#include <algorithm>
#include <iostream>
#include <iterator>

int main() {
  std::ios::sync_with_stdio(false);
  const auto digits =
      std::count_if(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>(),
                    [](char c) { return c >= '0' && c <= '9'; });
  std::cout << digits << '\n';
  return 0;
}
