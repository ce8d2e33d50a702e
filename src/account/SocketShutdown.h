#pragma once

#include <QString>

// Shuts down, in both directions, every TCP connection of this process to `port` at `host`
// (an address, or a name: then to that port at any address). The sockets stay open for their
// owners, who read the end of the stream next. Qt's network thread reads response headers one
// byte at a time for as long as bytes keep coming and answers nothing meanwhile, not even an
// abort: ending the stream under it is the one way to stop a sender that never ends them.
// Returns how many connections were shut down. Linux only (it looks through /proc/self/fd).
int shutDownConnectionsTo(const QString& host, quint16 port);
