/*
 * Sets up a caption in 11.5 size text at 1.45 line height, its height following its width.
 */
#include <design/kit/PanelCap.h>

#include <design/Theme.h>

PanelCap::PanelCap(const QString& text, QWidget* parent)
    : PanelText(text, Theme::ui(11.5), Theme::ink3, parent) {
    setLineHeight(lineHeight(11.5, 1.45));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}
