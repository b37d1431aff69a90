#pragma once

#include <string>

#include <sys/types.h>

// An X server of the test program's own (Xvfb), on a display number the server picks itself, so
// test programs running side by side never share one. Started before the QApplication, it goes
// with the test program, even one that crashed. No window manager runs on it.
class PrivateXServer
{
public:
    PrivateXServer() = default;
    PrivateXServer(const PrivateXServer &) = delete;
    PrivateXServer &operator=(const PrivateXServer &) = delete;
    ~PrivateXServer();

    // Started and accepting clients: its display name (":N"); empty, with the reason in
    // `error`, when it could not start.
    std::string start(std::string &error);

private:
    pid_t m_pid = -1;
};
