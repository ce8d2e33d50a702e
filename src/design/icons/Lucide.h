#pragma once

#include <QByteArrayView>
#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <optional>

// The line icons the program draws, from the Lucide icon set. Each one's raw value is its
// own name ("trash2"); markup() holds its SVG content on the 24 x 24 grid without a root
// element, so stroke and fill come from the document Icon writes around it.
class Lucide {
public:
    enum Name {
        barChart3,
        listTodo,
        logIn,
        logOut,
        panelRight,
        pencilLine,
        settings,
        x,
        arrowUp,
        chevronDown,
        moreHorizontal,
        trash2,
        check,
        download,
        listChecks,
        pencil,
        minus,
        plus,
        rotateCcw,
        upload,
        play,
        pause,
        skipForward,
        square,
        circleAlert,
        copy,
        loaderCircle,
        lock,
        maximize2,
        minimize2,
        pin,
    };

    constexpr Lucide(Name name) : m_name(name) {}

    // The icon whose raw value is exactly `raw` (case-sensitive), or nothing.
    static std::optional<Lucide> fromRaw(QStringView raw);

    constexpr Name name() const { return m_name; }
    QString rawValue() const;
    QByteArrayView markup() const;

    friend constexpr bool operator==(Lucide a, Lucide b) { return a.m_name == b.m_name; }
    friend size_t qHash(Lucide icon, size_t seed = 0) { return qHash(icon.rawValue(), seed); }

private:
    Name m_name;
};
