#include <window/chrome/WindowPreset.h>

#include <window/Docking.h>
#include <window/MainWindow.h>

#include <core/LocalPrefs.h>

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

QPointer<QWidget> WindowPreset::s_window;

QWidget* WindowPreset::window() {
    return s_window.data();
}

void WindowPreset::setWindow(QWidget* window) {
    s_window = window;
}

QSizeF WindowPreset::expandedSize(const LocalPrefs& prefs) {
    return {std::max(prefs.expandedPresetWidth(), 160.0),
            std::max(prefs.expandedPresetHeight(), 160.0)};
}

QSizeF WindowPreset::compactSize(const LocalPrefs& prefs) {
    return {std::max(prefs.compactPresetWidth(), 90.0),
            std::max(prefs.compactPresetHeight(), 40.0)};
}

QSizeF WindowPreset::toggleTarget(QSizeF current, QSizeF expanded, QSizeF compact) {
    const double dE = std::abs(current.width() - expanded.width()) +
                      std::abs(current.height() - expanded.height());
    const double dC =
        std::abs(current.width() - compact.width()) + std::abs(current.height() - compact.height());
    return dE <= dC ? compact : expanded;
}

QRectF WindowPreset::resizedFrame(const QRectF& frame, QSizeF size,
                                  const std::optional<QRectF>& visible) {
    const double w = size.width();
    const double h = size.height();
    double x = frame.x() + frame.width() - w;
    double y = frame.y() + frame.height() - h;
    if (visible) {
        const QRectF& v = *visible;
        x = std::min(std::max(x, v.x()), std::max(v.x(), v.x() + v.width() - w));
        // Clamped against the bottom last, so a frame taller than the area sits on its
        // bottom edge.
        y = std::min(std::max(y, v.y()), v.y() + v.height() - h);
    }
    return {x, y, w, h};
}

namespace {

// A docked window is never resized in place: it undocks to the expanded size instead.
QWidget* undockedWindow() {
    QWidget* window = WindowPreset::window();
    Docking& docking = MainWindow::dockingOf(window);
    if (docking.docked()) {
        docking.undockExpanding();
        return nullptr;
    }
    return window;
}

} // namespace

void WindowPreset::toggle(LocalPrefs& prefs) {
    if (QWidget* w = undockedWindow())
        resize(w, toggleTarget(QSizeF(w->size()), expandedSize(prefs), compactSize(prefs)));
}

void WindowPreset::expand(LocalPrefs& prefs) {
    if (QWidget* w = undockedWindow())
        resize(w, expandedSize(prefs));
}

void WindowPreset::resize(QWidget* w, QSizeF size) {
    // The frameless window has no decorations, so its geometry is its frame.
    const QRectF frame(w->geometry());
    // A maximised (or full-screen) window would ignore the new geometry; leave that state
    // first and resize from where it was shown.
    if (w->isMaximized() || w->isFullScreen())
        w->showNormal();
    QScreen* screen = w->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    std::optional<QRectF> visible;
    if (screen)
        visible = QRectF(screen->availableGeometry());
    const QRectF target = resizedFrame(frame, size, visible);
    w->setGeometry(QRect(qRound(target.x()), qRound(target.y()), qRound(target.width()),
                         qRound(target.height())));
}
