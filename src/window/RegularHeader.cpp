/*
 * Lays out the header by hand from its children's size hints: the brand from the left, the two
 * buttons from the right, all centred on one line. sizeHint() and place() share the same insets
 * and must change together.
 */
#include "RegularHeader.h"

#include "Brand.h"
#include "HeaderIcon.h"

#include <QResizeEvent>

#include <algorithm>

RegularHeader::RegularHeader(MacPrefs& prefs, QWidget* parent)
    : QWidget(parent), m_brand(new Brand(this)), m_pin(HeaderIcon::pin(prefs, this)),
      m_compact(HeaderIcon::compactWindow(prefs, this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    resize(sizeHint());
    // Qt holds back the resize event of a widget not yet shown, so the children are placed here as
    // well.
    place();
}

QSize RegularHeader::sizeHint() const {
    const int row = std::max(m_brand->sizeHint().height(), m_pin->sizeHint().height());
    const int width = sideInset + brandInset + m_brand->sizeHint().width() + spacing +
                      m_pin->sizeHint().width() + spacing + m_compact->sizeHint().width() +
                      pinRoom + sideInset;
    return {width, topInset + row + topInset};
}

void RegularHeader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void RegularHeader::place() {
    // Taken from the hint, not the actual height, so a taller header keeps its row at the top.
    const int row = sizeHint().height() - 2 * topInset;
    const int mid = topInset + row / 2;
    auto centred = [mid](QWidget* w, int x) {
        const QSize s = w->sizeHint();
        w->setGeometry(x, mid - s.height() / 2, s.width(), s.height());
    };
    centred(m_brand, sideInset + brandInset);
    // Works leftwards: at width 800 the compact button ends at 740, and the pin button ends 6
    // before it starts.
    int right = width() - sideInset - pinRoom;
    right -= m_compact->sizeHint().width();
    centred(m_compact, right);
    right -= spacing + m_pin->sizeHint().width();
    centred(m_pin, right);
}
