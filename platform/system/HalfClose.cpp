/*
 * Half-closes a TCP socket on Unix by flushing Qt's buffer, then shutting down writes; elsewhere
 * reports false.
 */
#include "platform/system/HalfClose.h"

#include <QAbstractSocket>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#endif

namespace korvel {

bool shutdownSending(QAbstractSocket& socket)
{
#ifdef Q_OS_UNIX
    socket.flush();
    ::shutdown(int(socket.socketDescriptor()), SHUT_WR);
    return true;
#else
    Q_UNUSED(socket);
    return false;
#endif
}

} // namespace korvel
