/*
 * Runs a test's attempt under another user so that file permissions bind it. When the test runs as
 * root, asUserBoundByPermissions gives the listed paths to the ordinary user and calls asUser.
 * asUser forks a child that drops its identity, runs the attempt and writes the resulting text
 * back over a pipe, while the parent collects that text. Without root, the attempt runs in this
 * process instead.
 */
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/privileges.h"

namespace loomledger::testing {

namespace {

// The ordinary user root's tests take on: nobody, on most systems.
constexpr unsigned kOrdinaryUser = 65534;
constexpr unsigned kOrdinaryGroup = 65534;

// Drops supplementary groups, then group, then user, in that order because once setuid leaves root
// the other two calls would be refused; exits 0 only when the whole result went out in one write.
[[noreturn]] void attemptAs(int reply, unsigned user, unsigned group,
                            const std::vector<unsigned>& groups,
                            const std::function<std::string()>& attempt) {
  const std::vector<gid_t> others(groups.begin(), groups.end());
  if (::setgroups(others.size(), others.data()) != 0 || ::setgid(group) != 0 ||
      ::setuid(user) != 0) {
    ::_exit(1);
  }
  const std::string result = attempt();
  const bool sent =
      ::write(reply, result.data(), result.size()) == static_cast<ssize_t>(result.size());
  ::_exit(sent ? 0 : 1);
}

}  // namespace

std::string asUser(unsigned user, unsigned group, const std::vector<unsigned>& groups,
                   const std::function<std::string()>& attempt) {
  int reply[2];
  if (::pipe(reply) != 0) return "no pipe";
  const pid_t child = ::fork();
  // attemptAs never returns, so the child never reaches the parent's code below.
  if (child == 0) {
    ::close(reply[0]);
    attemptAs(reply[1], user, group, groups, attempt);
  }
  ::close(reply[1]);
  std::string result;
  char buffer[256];
  // Reads to end of file, which comes only once every write end is closed, the parent's included.
  for (ssize_t got; (got = ::read(reply[0], buffer, sizeof buffer)) > 0;) {
    result.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(reply[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child that exited 1, for example because setuid was refused, has its partial text thrown
  // away.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? result : "the other user failed";
}

std::string asUserBoundByPermissions(const std::vector<std::filesystem::path>& owned,
                                     const std::function<std::string()>& attempt) {
  // Without root the owners cannot change, and permissions already bind this user.
  if (::geteuid() != 0) return attempt();
  for (const auto& path : owned) {
    // lchown changes a symbolic link itself rather than its target; the first failure stops the
    // loop.
    if (::lchown(path.c_str(), kOrdinaryUser, kOrdinaryGroup) != 0) return "cannot give away";
  }
  return asUser(kOrdinaryUser, kOrdinaryGroup, {}, attempt);
}

std::optional<std::string> permissionRefusedText() { return "Permission denied"; }

}  // namespace loomledger::testing
