#pragma once

#include <account/ApiError.h>

#include <utility>
#include <variant>

// The outcome of one service call: its value or the ApiError it failed with. `stale` marks
// an answer to a request sent before the session last changed (a sign-in, sign-up, sign-out
// or cleared session); its cookies were not taken, and callers drop what it says about the
// user.
template <typename T> class ApiResult {
public:
    ApiResult(T value, bool stale = false) : m_outcome(std::move(value)), m_stale(stale) {}
    ApiResult(ApiError error, bool stale = false) : m_outcome(std::move(error)), m_stale(stale) {}

    bool ok() const { return m_outcome.index() == 0; }
    const T& value() const { return std::get<0>(m_outcome); }
    const ApiError& error() const { return std::get<1>(m_outcome); }
    bool stale() const { return m_stale; }

private:
    std::variant<T, ApiError> m_outcome;
    bool m_stale;
};
