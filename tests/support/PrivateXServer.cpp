/*
 * Forks Xvfb with -displayfd, so the server picks a free display and writes its number, ended by a
 * newline, into a close-on-exec pipe. The parent reads up to that newline and returns ':' plus the
 * number. The destructor sends SIGTERM to the recorded pid and reaps it.
 */
#include "support/PrivateXServer.h"

#include <cerrno>
#include <csignal>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

PrivateXServer::~PrivateXServer()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
}

std::string PrivateXServer::start(std::string &error)
{
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        error = "no pipe for the X server's display number";
        return {};
    }
    const pid_t pid = fork();
    if (pid < 0) {
        error = "could not start a process for the X server";
        close(pipeFds[0]);
        close(pipeFds[1]);
        return {};
    }
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The server writes the display it took to this descriptor once it accepts clients.
        const int fd = dup(pipeFds[1]);
        const std::string fdText = std::to_string(fd);
        execlp("Xvfb", "Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", "1280x800x24",
               "-nolisten", "tcp", static_cast<char *>(nullptr));
        _exit(127);
    }
    m_pid = pid;
    close(pipeFds[1]);
    std::string display;
    pollfd wait{pipeFds[0], POLLIN, 0};
    char buffer[32];
    // A loaded machine may take a while to compile the server's keyboard map.
    while (poll(&wait, 1, 30000) > 0) {
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        display.append(buffer, std::size_t(n));
        if (display.find('\n') != std::string::npos)
            break;
    }
    close(pipeFds[0]);
    const std::size_t end = display.find('\n');
    // An empty first line, or no newline at all after a timeout or an exit, counts as no server.
    if (end == std::string::npos || end == 0) {
        error = "Xvfb did not start (scripts/deps.sh installs the package xvfb)";
        return {};
    }
    return ':' + display.substr(0, end);
}
