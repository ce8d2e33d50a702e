#pragma once

// Lets a program that started before any screen reader be heard once one starts. Qt 6.4's
// bridge to the accessibility bus decides once, at start-up, whether to join the bus, and its
// only later re-check (when the bus launcher appears anew) heeds ScreenReaderEnabled alone,
// while Orca switches on IsEnabled: a program started while both were off stays off the bus.
// The bridge's connection object can join the bus when told its address and that it is on,
// but the bridge keeps that object to itself, so it is found as it is made, through the hook
// Qt offers debugging tools for object creation, watched only while the bridge is being made.
// Where any of this does not hold (another Qt), waking does nothing.
namespace AtSpiBridgeWake {

// Call from the main thread right after the application object is made: makes Qt's
// accessibility bridge and remembers its connection object.
void findBridge();
// Has the bridge join the accessibility bus, unless it is on it already; true when there was
// a bridge to wake.
bool wake();

} // namespace AtSpiBridgeWake
