#pragma once

// Keeps what is typed into a password field off the accessibility bus. Qt's line edit tells
// assistive technology every character inserted into or removed from it, a password field's
// included, and a screen reader speaks them as they come. Once installed, the text in such
// events from any line edit that hides its text is replaced by the field's mask characters
// (one per character, as the field shows them), or dropped when the field shows nothing;
// every other event passes unchanged.
#include <functional>

class QAccessibleEvent;

namespace PasswordTextEvents {

// Idempotent. It sits in front of whatever handled accessibility updates before it (the
// platform's bridge, or a test's recorder) and hands every event on to that.
void install();
// Hands `event` to `onward`, or in its stead a copy whose text is masked as above.
void pass(QAccessibleEvent* event, const std::function<void(QAccessibleEvent*)>& onward);

} // namespace PasswordTextEvents
