#pragma once

#include <core/Delay.h>

#include <QObject>

#include <optional>

class SidePanelState;

// The pointer at the window's right edge slides the side panel open, and leaving the panel
// slides it shut again, each after a short delay so that a pointer passing by does neither. A
// pinned panel stays; a panel the user is typing in stays a moment longer, then closes and
// takes the keyboard with it. Windows too narrow for a panel beside the main area have no edge
// hover. The delays run on the shared timer's clock, which tests replace.
class EdgeHover : public QObject {
    Q_OBJECT
public:
    struct Timing {
        int openDelayMs = 120;    // the pointer resting in the edge band before the panel opens
        int closeDelayMs = 350;   // the pointer away from the open panel before it closes
        int typingGraceMs = 1500; // a key typed in a text field this recently keeps it open
    };

    // `shell` opens and closes the panel and must outlive this object.
    EdgeHover(SidePanelState& panelState, const Timing& timing, QObject* parent = nullptr);

    // The delays from the next start on.
    void setTiming(const Timing& timing) { m_timing = timing; }

    // The pointer is at `x` (0 at the left edge) in a layout `width` wide.
    void pointerMoved(double x, double width);
    // A key was typed in a text field of the window.
    void typed();

private:
    void closeDelayEnded();

    SidePanelState& m_panelState;
    Timing m_timing;
    Delay m_open;
    Delay m_close;
    // When the last key was typed in a text field, in the shared timer's seconds.
    std::optional<double> m_typedAt;
};
