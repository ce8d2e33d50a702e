/*
 * Stacks a title above a detail text, both aligned the same way, with a gap of 3.
 */
#include <design/kit/PanelEmpty.h>

#include <design/Theme.h>
#include <design/kit/PanelText.h>

#include <QVBoxLayout>

PanelEmpty::PanelEmpty(const QString& title, const QString& detail, bool centered, QWidget* parent)
    : QWidget(parent), m_title(new PanelText(title, Theme::ui(13), Theme::inkRow)),
      m_detail(new PanelText(detail, Theme::ui(12), Theme::ink3)) {
    const Qt::Alignment alignment = centered ? Qt::AlignHCenter : Qt::AlignLeft;
    m_title->setMaximumLines(1);
    for (PanelText* text : {m_title, m_detail}) {
        text->setAlignment(alignment);
        // Ignored stops a long text from forcing the panel wider: it takes the width given, and
        // its height follows from that.
        QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        text->setSizePolicy(policy);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    // addWidget gives the texts their parent, which then owns them.
    layout->addWidget(m_title);
    layout->addWidget(m_detail);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}
