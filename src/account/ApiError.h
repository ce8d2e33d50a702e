#pragma once

#include <QString>

// The one failure the service client reports. `message` is shown to the user unchanged;
// `status` is the HTTP status of the answer, 0 when no answer came.
struct ApiError {
    QString message;
    int status = 0;

    bool operator==(const ApiError&) const = default;
};
