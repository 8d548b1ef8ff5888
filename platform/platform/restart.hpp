#pragma once
// Starting the program again once this process has ended: a small shell script, in a process
// group of its own, waits for this process to be gone and then starts the program with the
// given arguments. The caller quits after a successful spawn.

#include <sys/types.h>

#include <QString>
#include <QStringList>

#include "tessarine/base/error.hpp"

namespace tessarine::platform {

// The script, run as `bash -c SCRIPT OLD_PID PROGRAM ARGS...`. A process that has ended but not
// yet been reaped by its parent counts as gone.
extern const char* const kRestartScript;

// Spawns the script for `old_pid`; never waits for it.
Status spawn_restart(pid_t old_pid, const QString& program, const QStringList& arguments);

}  // namespace tessarine::platform
