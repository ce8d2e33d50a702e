#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>

class QDBusArgument;
class QIcon;
class QImage;

// One picture of a StatusNotifierItem icon as it travels over D-Bus, "(iiay)": its size and
// its pixels as unpremultiplied ARGB32, each pixel in network byte order (A, R, G, B).
struct SniPixmap {
    int width = 0;
    int height = 0;
    QByteArray bytes;

    static SniPixmap fromImage(const QImage& image);
    // Every size the icon holds, drawn at scale 1.
    static QList<SniPixmap> fromIcon(const QIcon& icon);
    // Makes the D-Bus types of the protocol known to QtDBus; safe to call more than once.
    static void registerTypes();

    bool operator==(const SniPixmap&) const = default;
};

// A StatusNotifierItem tool tip, "(sa(iiay)ss)": an icon by name or pixels, a title and a
// longer description.
struct SniToolTip {
    QString iconName;
    QList<SniPixmap> icon;
    QString title;
    QString description;
};

QDBusArgument& operator<<(QDBusArgument& out, const SniPixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& in, SniPixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& out, const SniToolTip& tip);
const QDBusArgument& operator>>(const QDBusArgument& in, SniToolTip& tip);

Q_DECLARE_METATYPE(SniPixmap)
Q_DECLARE_METATYPE(SniToolTip)
