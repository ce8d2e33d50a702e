#pragma once

#include <platform/SniPixmap.h>

#include <QDBusAbstractAdaptor>

class StatusNotifierItem;

// The org.kde.StatusNotifierItem interface of a tray item: what a host reads from it, the
// clicks it passes on and the signals that tell it to read again. Clicks become the item's
// own signals. The menu is the program's own, popped up on Activate and ContextMenu, so no
// "Menu" object is offered.
class StatusNotifierItemAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconName READ noName)
    Q_PROPERTY(QString IconThemePath READ noName)
    Q_PROPERTY(QList<SniPixmap> IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ noName)
    Q_PROPERTY(QList<SniPixmap> OverlayIconPixmap READ noPixmap)
    Q_PROPERTY(QString AttentionIconName READ noName)
    Q_PROPERTY(QList<SniPixmap> AttentionIconPixmap READ noPixmap)
    Q_PROPERTY(QString AttentionMovieName READ noName)
    Q_PROPERTY(SniToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QString XAyatanaLabel READ label)
    Q_PROPERTY(QString XAyatanaLabelGuide READ labelGuide)
public:
    explicit StatusNotifierItemAdaptor(StatusNotifierItem* item);

    // The program's desktop entry name (its name when it has none): the same in every session.
    QString id() const;
    // The program's name.
    QString title() const;
    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    bool itemIsMenu() const { return false; }
    QString noName() const { return {}; }
    QList<SniPixmap> noPixmap() const { return {}; }

    QList<SniPixmap> iconPixmap() const { return m_pixmaps; }
    // Takes new pictures; false when they are the ones shown already.
    bool setIconPixmap(const QList<SniPixmap>& pixmaps);
    SniToolTip toolTip() const { return {{}, {}, m_toolTip, {}}; }
    // Takes a new tool tip; false when it is the one shown already.
    bool setToolTip(const QString& text);
    // The text shown beside the icon by hosts that show one, and its widest form.
    QString label() const { return m_label; }
    QString labelGuide() const { return m_labelGuide; }
    // Takes a new label; false when it is the one shown already.
    bool setLabel(const QString& text, const QString& guide);

public Q_SLOTS:
    void Activate(int x, int y);
    void ContextMenu(int x, int y);
    // A middle click and the wheel do nothing here.
    void SecondaryActivate(int x, int y);
    void Scroll(int delta, const QString& orientation);

Q_SIGNALS:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString& status);
    void XAyatanaNewLabel(const QString& label, const QString& guide);

private:
    StatusNotifierItem* m_item;
    QList<SniPixmap> m_pixmaps;
    QString m_toolTip;
    QString m_label;
    QString m_labelGuide;
};
