/*
 * Sets up a heading whose top margin is 6 when first and 22 otherwise.
 */
#include <design/kit/PanelLabel.h>

#include <design/Theme.h>

PanelLabel::PanelLabel(const QString& text, bool first, QWidget* parent)
    : PanelText(text, Theme::ui(12), Theme::ink3, parent) {
    setContentsMargins(0, first ? 6 : 22, 0, 8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}
