#pragma once

#include <account/ApiResult.h>

#include <QTest>

#include <optional>

// Runs one asynchronous client call and waits (in the event loop) for its answer; nothing
// when none came within `ms`.
template <typename T, typename Call>
std::optional<ApiResult<T>> awaitResult(Call call, int ms = 10'000) {
    std::optional<ApiResult<T>> result;
    call([&result](const ApiResult<T>& r) { result = r; });
    (void)QTest::qWaitFor([&] { return result.has_value(); }, ms);
    return result;
}
