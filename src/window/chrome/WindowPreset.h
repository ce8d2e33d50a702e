#pragma once

#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <optional>

class LocalPrefs;

// Switches the main window between the two size presets of the preferences, expanded and
// compact. Sizes below a floor are never used: expanded at least 160 x 160, compact at least
// 90 x 40, each side on its own.
class WindowPreset {
public:
    WindowPreset() = delete;

    // The main window; recorded by WindowConfigurator, empty once the window is gone.
    static QWidget* window();
    static void setWindow(QWidget* window);

    // Resize to the preset the window is farther from; an equal distance goes to compact.
    // While docked, undocks to the expanded size instead and resizes nothing itself.
    static void toggle(LocalPrefs& prefs);
    // Resize to the expanded preset whatever the current size; while docked, undock instead.
    static void expand(LocalPrefs& prefs);

    static QSizeF expandedSize(const LocalPrefs& prefs);
    static QSizeF compactSize(const LocalPrefs& prefs);

    // The size toggle() chooses for a window of size `current`.
    static QSizeF toggleTarget(QSizeF current, QSizeF expanded, QSizeF compact);

    // The frame for `size` that keeps the right and bottom edges of `frame` where they are,
    // then pushed back inside `visible`; too wide or too tall for it, the frame is aligned
    // with its left or bottom edge. Screen coordinates with y growing downwards.
    static QRectF resizedFrame(const QRectF& frame, QSizeF size,
                               const std::optional<QRectF>& visible);

private:
    static void resize(QWidget* window, QSizeF size);
    static QPointer<QWidget> s_window;
};
