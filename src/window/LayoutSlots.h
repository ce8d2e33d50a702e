#pragma once

#include <functional>

class PomodoroStore;
class QWidget;

// What the micro, compact and strip layouts ask of their mini controls.
struct MiniControlsOptions {
    bool windowButtons = true;
    double tipGap = 15;
    // The controls draw themselves this much smaller (about their centre) in a small window.
    double scale = 1;
};

// What the strip and micro layouts ask of their countdown pill.
struct PillReadoutOptions {
    bool showRing = true;
    double ringSize = 22;
    double fontSize = 22;
};

// The views the layouts place but do not build: the timer buttons, the countdown pill, the
// glow behind the dial and the header. Each is installed once at start-up; a layout whose
// slot is empty leaves that place empty. A factory builds its view as a child of `parent`;
// the layout owns, places and (when the layout changes) deletes it.
struct LayoutSlots {
    // The play, reset and skip buttons under the regular dial.
    static inline std::function<QWidget*(PomodoroStore&, QWidget* parent)> timerControls;
    // The small buttons of the micro, compact and strip layouts.
    static inline std::function<QWidget*(PomodoroStore&, const MiniControlsOptions&,
                                         QWidget* parent)>
        miniControls;
    // The countdown with its small ring, of the micro and strip layouts.
    static inline std::function<QWidget*(PomodoroStore&, const PillReadoutOptions&,
                                         QWidget* parent)>
        pillReadout;
    // The glow behind the dial; given the whole layout's rectangle.
    static inline std::function<QWidget*(PomodoroStore&, QWidget* parent)> aura;
    // The regular layout's header row (brand and header buttons); given the layout's width
    // and its own preferred height, at the top.
    static inline std::function<QWidget*(PomodoroStore&, QWidget* parent)> header;
};
