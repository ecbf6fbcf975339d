#pragma once
// A loopback port nothing listens on: a call to it is refused at once.

#include <QHostAddress>
#include <QTcpServer>

namespace korvel::testing {

inline quint16 closedPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 port = s.serverPort();
    s.close();
    return port;
}

} // namespace korvel::testing
