/*
 * Binds to port 0 so that the kernel picks a free port, then reads the choice back with
 * getsockname. Connections wait in the listen queue, since nothing calls accept, until the
 * destructor closes the socket.
 */
#include "silent_listener.h"
#include "loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

SilentListener::SilentListener()
{
    m_socket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback_address(0);
    socklen_t length = sizeof address;
    if (m_socket < 0 || bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(m_socket, 16) != 0 ||
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on a loopback port");
    m_port = ntohs(address.sin_port);
}

SilentListener::~SilentListener()
{
    close(m_socket);
}
