#pragma once

// Qt lets one function take every accessibility update in the platform bridge's stead. The
// filters that need that place share it here: each event passes through every filter added,
// the latest first, and then on to whatever handled updates before the first was added (the
// platform's bridge, or a test's recorder). A filter hands on the event, another in its stead,
// or nothing.
#include <functional>

class QAccessibleEvent;

namespace AccessUpdateChain {

using Onward = std::function<void(QAccessibleEvent*)>;
using Filter = void (*)(QAccessibleEvent* event, const Onward& onward);

// Idempotent for each filter.
void add(Filter filter);

} // namespace AccessUpdateChain
