#pragma once

#include <QObject>
#include <QString>

// The program's side of software updates. Linux distributions update programs through their
// package managers and no update framework runs here, so updating is never available: no
// check can start and nothing is downloaded. The version is the one the build was made as.
class AppUpdater : public QObject {
    Q_OBJECT
public:
    explicit AppUpdater(QObject* parent = nullptr);

    // False for the whole run: no update feed is configured on this platform.
    bool available() const { return false; }
    QString version() const { return m_version; }
    bool canCheck() const { return m_canCheck; }
    bool automaticChecks() const { return m_automaticChecks; }
    // Only publishes the value: there is no updater to hand it to.
    void setAutomaticChecks(bool value);
    // Starts a user-initiated check; without an updater it does nothing.
    void check() {}

Q_SIGNALS:
    void canCheckChanged(bool value);
    void automaticChecksChanged(bool value);

private:
    QString m_version;
    bool m_canCheck = false;
    bool m_automaticChecks = false;
};
