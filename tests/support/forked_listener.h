#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts a child process that runs `listen` (which binds and listens on
// sockets, and tells whether it managed) and then waits until it is killed,
// or until this process ends. Gives the child's id once the child has said it
// is ready, -1 when it could not start or `listen` failed.
//
// The parent may run threads, so `listen` makes only system calls.
template <typename Listen>
pid_t startForkedListener(Listen listen) {
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (!listen() || ::write(ready[1], "r", 1) != 1) ::_exit(1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    const bool started = pid > 0 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    if (pid > 0 && !started) ::waitpid(pid, nullptr, 0);
    return started ? pid : -1;
}
