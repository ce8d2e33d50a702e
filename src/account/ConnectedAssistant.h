#pragma once

#include <QString>

// An AI assistant connected to the user's account through the service's connector.
struct ConnectedAssistant {
    QString clientId;
    QString name;
    double connectedAt = 0;

    const QString& id() const { return clientId; }

    bool operator==(const ConnectedAssistant&) const = default;
};
