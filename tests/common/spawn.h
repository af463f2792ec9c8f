// Runs a program of the build (the game, a tool) as its own process, as the tests that check
// exit statuses and what a run prints do. No shell: the arguments go to the program as they are.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;  // the test's own environment, handed on

namespace test_spawn {

// Starts argv[0] with its standard output and error written to the files given (empty: the
// test's own). The process id, or -1 when it cannot start.
inline pid_t Start(std::vector<std::string> argv, const std::filesystem::path& out = {},
                   const std::filesystem::path& err = {}) {
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  if (!out.empty())
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!err.empty())
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, args[0], &files, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  return rc == 0 ? pid : -1;
}

// The exit status of a process that ends by itself; 128 + the signal for one that was killed,
// -1 when it cannot be waited for.
inline int Wait(pid_t pid) {
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Starts and waits: the exit status, or -1 when it cannot start.
inline int Run(std::vector<std::string> argv, const std::filesystem::path& out = {},
               const std::filesystem::path& err = {}) {
  const pid_t pid = Start(std::move(argv), out, err);
  return pid < 0 ? -1 : Wait(pid);
}

}  // namespace test_spawn
