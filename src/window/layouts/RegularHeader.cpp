/*
 * Lays out a single row by hand from its right end inwards: the fixed-size buttons take their
 * places first and the brand gets whatever width is left. The two setters ignore a call that
 * changes nothing; otherwise they store the new state and then run the same placement that a
 * resize runs.
 */
#include <window/layouts/RegularHeader.h>

#include <window/controls/Brand.h>
#include <window/controls/HeaderIcon.h>
#include <window/controls/SignupPill.h>

#include <QResizeEvent>

#include <algorithm>

RegularHeader::RegularHeader(LocalPrefs& prefs, std::function<void()> signUp, QWidget* parent)
    : QWidget(parent), m_brand(new Brand(this)), m_signup(new SignupPill(std::move(signUp), this)),
      m_pin(HeaderIcon::pin(prefs, this)), m_compact(HeaderIcon::compactWindow(prefs, this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    m_signup->hide();
    resize(sizeHint());
    place();
}

void RegularHeader::setCanSignUp(bool can) {
    // isHidden() reports the pill's own flag, so this comparison holds even before the window is
    // shown, when isVisible() would be false.
    if (can == !m_signup->isHidden())
        return;
    m_signup->setVisible(can);
    place();
}

void RegularHeader::setPanelOpen(bool open) {
    if (open == m_panelOpen)
        return;
    m_panelOpen = open;
    place();
}

QSize RegularHeader::sizeHint() const {
    const int row = std::max(m_brand->sizeHint().height(), m_pin->sizeHint().height());
    // Adds up the same widths and gaps that place() takes off, so at this width the brand fits
    // uncut; change both together.
    int width = sideInset + brandInset + m_brand->sizeHint().width() + spacing +
                m_pin->sizeHint().width() + spacing + m_compact->sizeHint().width() + rightInset() +
                sideInset;
    if (!m_signup->isHidden())
        width += m_signup->sizeHint().width() + pillEndInset + spacing;
    return {width, topInset + row + topInset};
}

void RegularHeader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void RegularHeader::place() {
    const int row = std::max(m_brand->sizeHint().height(), m_pin->sizeHint().height());
    const int mid = topInset + row / 2;
    auto centred = [mid](QWidget* w, int x) {
        const QSize s = w->sizeHint();
        w->setGeometry(x, mid - s.height() / 2, s.width(), s.height());
    };
    // In a row 600 wide this starts at 540 with no panel open (600 - 22 - 38) and at 578 with one.
    int right = width() - sideInset - rightInset();
    right -= m_compact->sizeHint().width();
    centred(m_compact, right);
    right -= spacing + m_pin->sizeHint().width();
    centred(m_pin, right);
    if (!m_signup->isHidden()) {
        right -= spacing + pillEndInset + m_signup->sizeHint().width();
        centred(m_signup, right);
    }
    // The space between the brand and the buttons shrinks to nothing, then the name is cut.
    const int left = sideInset + brandInset;
    const QSize brand = m_brand->sizeHint();
    // The lower bound of 0 keeps a very narrow row from giving the brand a negative width.
    const int brandWidth = std::clamp(right - spacing - left, 0, brand.width());
    m_brand->setGeometry(left, mid - brand.height() / 2, brandWidth, brand.height());
}
