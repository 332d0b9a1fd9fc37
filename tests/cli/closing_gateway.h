// A Modbus TCP gateway that answers one request per connection, for every unit, and then
// closes the connection: with a FIN, or with a reset. It runs on a thread of its own until the
// object goes.
#pragma once

#include <thread>

class ClosingGateway
{
public:
    enum class Close { fin, reset };

    explicit ClosingGateway(Close close);
    ~ClosingGateway();
    ClosingGateway(const ClosingGateway&) = delete;
    ClosingGateway& operator=(const ClosingGateway&) = delete;

    int port() const { return m_port; }

private:
    void serve();
    void answer_once(int client) const;

    Close m_close;
    int m_listener = -1;
    int m_port = 0;
    int m_stop[2] = {-1, -1};
    std::thread m_thread;
};
