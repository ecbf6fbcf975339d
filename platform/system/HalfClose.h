#pragma once
// Ending the sending half of a TCP connection while still reading from it.

class QAbstractSocket;

namespace korvel {

// Flushes what the socket holds and shuts down its sending direction, so the
// peer reads an end of stream after the last byte; false where the system
// offers no half close (the caller then closes the connection).
bool shutdownSending(QAbstractSocket& socket);

} // namespace korvel
