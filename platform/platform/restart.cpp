#include "platform/restart.hpp"

#include <signal.h>
#include <spawn.h>

#include <cerrno>
#include <string>
#include <vector>

extern char** environ;

namespace tessarine::platform {

const char* const kRestartScript =
    "while s=$(cat /proc/$0/stat 2>/dev/null) && s=${s##*) } && [ \"${s%% *}\" != Z ]; do\n"
    "sleep 0.1\n"
    "done\n"
    "app_path=\"$1\"\n"
    "shift\n"
    "exec \"$app_path\" \"$@\"\n";

Status spawn_restart(pid_t old_pid, const QString& program, const QStringList& arguments) {
  std::vector<std::string> args = {"/bin/bash", "-c", kRestartScript, std::to_string(old_pid),
                                   program.toStdString()};
  for (const QString& a : arguments) args.push_back(a.toStdString());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawnattr_t attr;
  if (int err = posix_spawnattr_init(&attr)) return Error::from_errno(err);
  // A group of its own: a terminal's Ctrl+C or a group kill meant for this process does not
  // take the waiting script down with it.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
  posix_spawnattr_setpgroup(&attr, 0);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  pid_t child = 0;
  int err = posix_spawn(&child, "/bin/bash", nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  if (err) return Error::from_errno(err);
  return {};
}

}  // namespace tessarine::platform
