#pragma once

#include <platform/LoginItem.h>

#include <QString>

// The login item of an XDG desktop: a desktop entry named after the application id in the
// user's autostart folder ($XDG_CONFIG_HOME/autostart), which the session starts at login.
class XdgAutostart final : public LoginItem {
public:
    // `appId` names the entry (the desktop file name); `program` is the executable to start.
    // The defaults are this application's id and its own executable.
    explicit XdgAutostart(const QString& appId = {}, const QString& program = {});

    // Writes the entry whole (atomically, never through a link).
    bool registerItem() override;
    // Removes the entry; a missing one counts as removed.
    bool unregisterItem() override;

    // Where the entry goes; empty when there is no absolute configuration folder.
    QString path() const;
    // The entry's text.
    QString entry() const;

    // The Exec value that starts `program` with no arguments: quoted as one argument, with the
    // characters the quoting rules reserve escaped, then written as a desktop-file string.
    static QString execValue(const QString& program);

private:
    QString m_appId;
    QString m_program;
};
