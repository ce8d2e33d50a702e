#pragma once

#include <QWidget>

// The connector address in its inset well: one line, shortened in the middle when it does not
// fit so that its beginning and its end stay in view. A click or a drag selects the whole
// address (also as the X11 primary selection) and the copy shortcut copies it whole, never
// the shortened text on screen.
class ConnectorAddress : public QWidget {
    Q_OBJECT
public:
    explicit ConnectorAddress(const QString& address, QWidget* parent = nullptr);

    QString address() const { return m_address; }
    // What the well shows at its current width.
    QString shownText() const;
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setSelected(bool selected);

    QString m_address;
    bool m_selected = false;
};
