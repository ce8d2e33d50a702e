#pragma once

#include <QWidget>

class PanelText;

// What a panel shows where a list is empty: a one-line title over a wrapping detail.
class PanelEmpty : public QWidget {
    Q_OBJECT
public:
    PanelEmpty(const QString& title, const QString& detail, bool centered = false,
               QWidget* parent = nullptr);

    PanelText* titleText() const { return m_title; }
    PanelText* detailText() const { return m_detail; }

private:
    PanelText* m_title;
    PanelText* m_detail;
};
