#include <design/kit/PanelRow.h>

#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/kit/PanelText.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

PanelRow::PanelRow(const QString& label, const std::optional<QString>& caption, bool first,
                   QWidget* trailing, QWidget* parent)
    : QWidget(parent), m_label(new PanelText(label, Theme::ui(13), Theme::inkRow)),
      m_trailing(trailing), m_first(first) {
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    // The stretches centre the text in rows that the control or the minimum make taller.
    column->addStretch(1);
    column->addWidget(m_label);
    if (caption) {
        m_caption = new PanelText(*caption, Theme::ui(11.5), Theme::ink3);
        m_caption->setLineHeight(lineHeight(11.5, 1.4));
        column->addWidget(m_caption);
    }
    column->addStretch(1);
    for (PanelText* text : {m_label, m_caption}) {
        if (!text)
            continue;
        // The label column takes what the control leaves and wraps first.
        QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        text->setSizePolicy(policy);
    }

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(16);
    row->addLayout(column, 1);
    if (trailing) {
        QSizePolicy policy = trailing->sizePolicy();
        policy.setHorizontalPolicy(QSizePolicy::Fixed);
        trailing->setSizePolicy(policy);
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    setMinimumHeight(minimumRowHeight);
    // As tall as its content needs at the width it gets, never stretched by the panel.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void PanelRow::paintEvent(QPaintEvent*) {
    if (m_first)
        return;
    // Drawn over the row's top edge; it takes no room.
    QPainter p(this);
    p.fillRect(QRectF(0, 0, width(), 1), toQColor(Theme::divider));
}
