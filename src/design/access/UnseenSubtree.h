#pragma once

// Keeps a screen reader from working through the news of widgets it has never seen. It learns
// of widgets from accessibility events, and answers the next key press only once it has taken
// in every event before it. A panel built and shown at once sends hundreds: a name set on each
// label, a box checked, a text put in, and a show for every widget in it, none of which tells
// the reader more than it reads when it first looks. The next key then waits a tenth of a
// second or more.
//
// Once installed (marking does that), events about widgets the reader cannot have met are held
// back: those of a window that was never shown (nothing of it is on the bus), and those of a
// marked subtree until its root is first shown; the root's own show (sent after its
// descendants') goes on and tells of the whole. Focus, alerts and changes of the tree itself
// always go on.
#include <functional>

class QAccessibleEvent;
class QWidget;

namespace UnseenSubtree {

// Marks `root`, built but not yet shown, until it is first shown. Mark it before its content
// is built, or before content built elsewhere is put into it, and show it soon (in the same
// turn of the event loop, or with the first frame of its entrance): once the program waits, a
// reader may look into a hidden subtree, and would not hear of what changes there before the
// root shows.
void mark(QWidget* root);
// Whether `widget` lies in a subtree still marked.
bool isMarked(const QWidget* widget);
// Hands `event` to `onward`, or nothing when it is held back as above.
void pass(QAccessibleEvent* event, const std::function<void(QAccessibleEvent*)>& onward);

} // namespace UnseenSubtree
