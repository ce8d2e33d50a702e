#pragma once

// The answer of a push. Its value means nothing to the app: a readable answer is success.
struct Ok {
    bool ok = false;
};
