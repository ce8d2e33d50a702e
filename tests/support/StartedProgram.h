#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QTest>

#include <algorithm>

// Waits, at most `timeoutMs`, until the real program on the test's session bus has started up
// completely: its saved state read, its window built and its hot key taken. The program
// claims its bus name first thing, before any of that, so the name alone says nothing about
// it; but its object answers calls only from the event loop, and that runs once start-up is
// over. The call asks it to show its window, which a program just started shows anyway.
inline bool waitUntilStarted(int timeoutMs = 10'000) {
    const QDeadlineTimer deadline(timeoutMs);
    const QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("co.ruvek.larkspan"), QStringLiteral("/co/ruvek/larkspan"),
        QStringLiteral("co.ruvek.larkspan"), QStringLiteral("Reopen"));
    while (!deadline.hasExpired()) {
        const int left = int(std::max<qint64>(deadline.remainingTime(), 1));
        if (QDBusConnection::sessionBus().call(call, QDBus::Block, left).type() ==
            QDBusMessage::ReplyMessage)
            return true;
        QTest::qWait(20);
    }
    return false;
}
