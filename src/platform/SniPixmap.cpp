/*
 * Turns Qt images and icons into the pixel form a tray host reads, and carries these values in and
 * out of D-Bus arguments. An icon becomes one picture for each size it lists, all through the same
 * image conversion. Each pair of stream operators must keep the same field order, since that order
 * is the wire signature, and registerTypes has to run before QtDBus can marshal the types.
 */
#include <platform/SniPixmap.h>

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QIcon>
#include <QImage>
#include <QtEndian>

SniPixmap SniPixmap::fromImage(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    SniPixmap out{argb.width(), argb.height(), {}};
    // Widened before multiplying, so a large image can't overflow int. Rows are packed without
    // padding: 22 by 22 pixels take 1936 bytes.
    out.bytes.resize(qsizetype(argb.width()) * argb.height() * 4);
    auto* to = reinterpret_cast<uchar*>(out.bytes.data());
    for (int y = 0; y < argb.height(); ++y) {
        // Each pixel is a number in host order; 0x80FF0000 is written as the bytes 80 FF 00 00 on
        // any machine.
        const auto* line = reinterpret_cast<const quint32*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x, to += 4)
            qToBigEndian(line[x], to);
    }
    return out;
}

QList<SniPixmap> SniPixmap::fromIcon(const QIcon& icon) {
    QList<SniPixmap> out;
    // An icon that lists no sizes gives an empty list.
    for (const QSize& size : icon.availableSizes())
        out.append(fromImage(icon.pixmap(size, 1.0).toImage()));
    return out;
}

void SniPixmap::registerTypes() {
    qDBusRegisterMetaType<SniPixmap>();
    qDBusRegisterMetaType<QList<SniPixmap>>();
    qDBusRegisterMetaType<SniToolTip>();
}

QDBusArgument& operator<<(QDBusArgument& out, const SniPixmap& pixmap) {
    out.beginStructure();
    out << pixmap.width << pixmap.height << pixmap.bytes;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, SniPixmap& pixmap) {
    in.beginStructure();
    in >> pixmap.width >> pixmap.height >> pixmap.bytes;
    in.endStructure();
    return in;
}

QDBusArgument& operator<<(QDBusArgument& out, const SniToolTip& tip) {
    out.beginStructure();
    out << tip.iconName << tip.icon << tip.title << tip.description;
    out.endStructure();
    return out;
}

const QDBusArgument& operator>>(const QDBusArgument& in, SniToolTip& tip) {
    in.beginStructure();
    in >> tip.iconName >> tip.icon >> tip.title >> tip.description;
    in.endStructure();
    return in;
}
