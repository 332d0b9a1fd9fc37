// A TCP listener on a free loopback port that never accepts: the kernel completes every
// connect, and nothing ever answers, as with a peer that hangs.
#pragma once

#include <string>

class SilentListener
{
public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};
