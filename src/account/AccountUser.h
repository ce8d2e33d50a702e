#pragma once

#include <QString>

// The signed-in user as the service reports it.
struct AccountUser {
    QString id;
    QString name;
    QString email;

    bool operator==(const AccountUser&) const = default;
};
