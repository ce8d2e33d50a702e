#pragma once

#include <desktop/TrayLabel.h>

#include <QIconEngine>
#include <QImage>

// The tray item's picture of one model, drawn when a size of it is asked for and kept for the
// last size asked. An XEmbed tray paints its icon at the size of its slot, so the picture is
// drawn there once, at that size, rather than in every size a tray might ask for and then
// scaled down to the slot each second.
class TrayIcon : public QIconEngine {
public:
    explicit TrayIcon(const TrayLabel::Model& model);

    // The sizes a StatusNotifierItem host is sent.
    static constexpr int sides[] = {22, 64};

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;

private:
    const QImage& image(int side);

    TrayLabel::Model m_model;
    QImage m_image;
};
