#pragma once

#include <QAccessible>
#include <QDebug>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTest>

// The accessibility tree under a widget, read as a screen reader reads it: every interface
// that is not hidden, depth first, with its role, name, actions, the states that tell a
// choice or a fold, and its value (or description).
struct AccessNode {
    QAccessibleInterface* iface = nullptr;
    QAccessible::Role role = QAccessible::NoRole;
    QString name;
    QString actions; // joined with ","
    QString states;  // the flags below that are set, joined with " "
    QString value;   // the value, else the description (the text alone for a text field)
    QString group;   // the name of the nearest group, tab list or list around it
};

inline QString accessStates(const QAccessible::State& s) {
    QStringList out;
    if (s.checkable)
        out << QStringLiteral("checkable");
    if (s.checked)
        out << QStringLiteral("checked");
    if (s.selectable)
        out << QStringLiteral("selectable");
    if (s.selected)
        out << QStringLiteral("selected");
    if (s.expandable)
        out << QStringLiteral("expandable");
    if (s.expanded)
        out << QStringLiteral("expanded");
    if (s.editable)
        out << QStringLiteral("editable");
    if (s.disabled)
        out << QStringLiteral("disabled");
    return out.join(QLatin1Char(' '));
}

inline void collectAccess(QAccessibleInterface* iface, QList<AccessNode>& out,
                          const QString& group = {}) {
    if (!iface || !iface->isValid() || iface->state().invisible)
        return;
    AccessNode node;
    node.iface = iface;
    node.group = group;
    node.role = iface->role();
    node.name = iface->text(QAccessible::Name);
    if (QAccessibleActionInterface* actions = iface->actionInterface())
        node.actions = actions->actionNames().join(QLatin1Char(','));
    node.states = accessStates(iface->state());
    node.value = iface->text(QAccessible::Value);
    // A text field describes itself by its prompt; only its text counts here.
    if (node.value.isEmpty() && node.role != QAccessible::EditableText)
        node.value = iface->text(QAccessible::Description);
    out.append(node);
    const bool groups = node.role == QAccessible::Grouping ||
                        node.role == QAccessible::PageTabList || node.role == QAccessible::List;
    for (int i = 0; i < iface->childCount(); ++i)
        collectAccess(iface->child(i), out, groups ? node.name : group);
}

inline QList<AccessNode> accessTree(QObject* root) {
    QList<AccessNode> out;
    collectAccess(QAccessible::queryAccessibleInterface(root), out);
    return out;
}

// The nodes of a role and name; tests expect one. "Group/Name" names a node inside the group
// of that name, where one name stands in two groups.
inline QList<AccessNode> accessFind(const QList<AccessNode>& tree, QAccessible::Role role,
                                    const QString& name) {
    const qsizetype slash = name.indexOf(QLatin1Char('/'));
    const QString group = slash < 0 ? QString() : name.left(slash);
    const QString own = slash < 0 ? name : name.mid(slash + 1);
    QList<AccessNode> found;
    for (const AccessNode& node : tree)
        if (node.role == role && node.name == own && (slash < 0 || node.group == group))
            found.append(node);
    return found;
}

inline QString accessRoleName(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
        return QStringLiteral("button");
    case QAccessible::CheckBox:
        return QStringLiteral("check box");
    case QAccessible::RadioButton:
        return QStringLiteral("radio button");
    case QAccessible::PageTab:
        return QStringLiteral("page tab");
    case QAccessible::PageTabList:
        return QStringLiteral("page tab list");
    case QAccessible::StaticText:
        return QStringLiteral("label");
    case QAccessible::EditableText:
        return QStringLiteral("text");
    case QAccessible::Heading:
        return QStringLiteral("heading");
    case QAccessible::List:
        return QStringLiteral("list");
    case QAccessible::ListItem:
        return QStringLiteral("list item");
    case QAccessible::Grouping:
        return QStringLiteral("group");
    case QAccessible::SpinBox:
        return QStringLiteral("spin button");
    case QAccessible::PopupMenu:
        return QStringLiteral("menu");
    case QAccessible::MenuItem:
        return QStringLiteral("menu item");
    case QAccessible::Notification:
        return QStringLiteral("notification");
    default:
        return QStringLiteral("role %1").arg(int(role));
    }
}

inline QAccessible::Role accessRole(const QString& name) {
    for (const QAccessible::Role role :
         {QAccessible::Button, QAccessible::CheckBox, QAccessible::RadioButton,
          QAccessible::PageTab, QAccessible::PageTabList, QAccessible::StaticText,
          QAccessible::EditableText, QAccessible::Heading, QAccessible::List, QAccessible::ListItem,
          QAccessible::Grouping, QAccessible::SpinBox, QAccessible::PopupMenu,
          QAccessible::MenuItem, QAccessible::Notification})
        if (accessRoleName(role) == name)
            return role;
    return QAccessible::NoRole;
}

// One row of an accessibility table: columns "role", "name", "actions", "states", "value".
inline void accessColumns() {
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QString>("states");
    QTest::addColumn<QString>("value");
}

// Checks the current row against the tree: exactly one control of that role and name, with
// those actions, states and value.
inline void accessCheck(const QList<AccessNode>& tree) {
    QFETCH(QString, role);
    QFETCH(QString, name);
    const QList<AccessNode> found = accessFind(tree, accessRole(role), name);
    if (found.size() != 1) {
        QStringList seen;
        for (const AccessNode& node : tree)
            seen << accessRoleName(node.role) + QStringLiteral(" '") + node.name +
                        QLatin1Char('\'');
        qWarning().noquote() << "the tree holds:" << seen.join(QStringLiteral("; "));
    }
    QCOMPARE(found.size(), 1);
    QTEST(found[0].actions, "actions");
    QTEST(found[0].states, "states");
    QTEST(found[0].value, "value");
}
