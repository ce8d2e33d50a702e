#pragma once

#include <account/AccountUser.h>

#include <optional>

// The answer of get-session, sign-in and sign-up; no user means no session.
struct SessionEnvelope {
    std::optional<AccountUser> user;
};
