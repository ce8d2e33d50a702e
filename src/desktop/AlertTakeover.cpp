/*
 * Paints a full page of centred text over a radial wash, stacked downwards from a running y
 * position. The first show starts one animation from 0 to 1, which drives both the fade and the
 * rise of the text. Ticks, timer changes and settings changes all just ask for a repaint, and the
 * paint fetches countdown and colour from the store. The window's shape needs no work here,
 * because the inherited opaque area is already the whole view.
 */
#include <desktop/AlertTakeover.h>

#include <desktop/BreakCountdown.h>

#include <core/PomodoroStore.h>
#include <core/SpokenDuration.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/paint/DigitCells.h>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QRadialGradient>

namespace {

const QString heading = QStringLiteral("SESSION COMPLETE");
const QString footer = QCoreApplication::translate(
    "AlertTakeover", "The next session starts by itself. Click anywhere to carry on.");
constexpr double spacing = 12;
constexpr double footerGap = 10;

// The letter spacing set here is also read back in paintEvent to centre the heading.
QFont headingFont() {
    QFont f = Theme::ui(13, QFont::DemiBold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.8);
    return f;
}

} // namespace

AlertTakeover::AlertTakeover(PomodoroStore& store, Ticker& ticker, bool longBreak, QWidget* parent)
    : AlertView(parent), m_store(store), m_long(longBreak), m_shown(0, this) {
    connect(&ticker, &Ticker::tickChanged, this, qOverload<>(&QWidget::update));
    connect(&store, &PomodoroStore::timerChanged, this, qOverload<>(&QWidget::update));
    connect(&store, &PomodoroStore::settingsChanged, this, qOverload<>(&QWidget::update));
}

QString AlertTakeover::title() const {
    return m_long ? tr("Time for a long break") : tr("Time for a break");
}

QString AlertTakeover::countdown() const {
    return breakCountdown(m_store);
}

// Leaves out the title, which is spoken separately through spokenTitle(). The trailing space in
// the first part separates it from the footer.
QString AlertTakeover::spokenText() const {
    return tr("Session complete. %1 left. ").arg(spokenDuration(breakCountdownSeconds(m_store))) +
           footer;
}

void AlertTakeover::showEvent(QShowEvent* event) {
    AlertView::showEvent(event);
    // Later show events leave the page as it is instead of fading it in again.
    if (m_started)
        return;
    m_started = true;
    m_shown.animate(1, Animation::easeOut(0.6));
}

void AlertTakeover::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const RGBA breakColor = m_store.settings().breakColor();
    // Drawn opaque the page cannot fade in; the text still rises into place.
    const double shown = m_shown.value();
    // The fade applies only with translucency, while the rise below uses `shown` directly and so
    // runs in both modes.
    const double opacity = translucent() ? shown : 1;

    const double w = width(), h = height();
    // The radius is half the longer side: on a 1920 by 1080 view it is 960 around (960, 496.8).
    // Corners beyond it take the panel colour.
    QRadialGradient wash(QPointF(0.5 * w, 0.46 * h), std::max(w, h) / 2);
    wash.setColorAt(0, toQColor(breakColor.mix(Theme::background, 0.32)));
    wash.setColorAt(1, toQColor(Theme::panel));
    // Even when fully faded in, a translucent page lets 3% of the desktop through. The text that
    // follows goes back to the full opacity.
    p.setOpacity(opacity * (translucent() ? 0.97 : 1));
    p.fillRect(rect(), wash);
    p.setOpacity(opacity);

    const QFont headFont = headingFont();
    const QFont titleFont = Theme::ui(68, QFont::DemiBold);
    const QFont digitFont = Theme::digits(148);
    const QFont footFont = Theme::ui(14);
    const QFontMetricsF headM(headFont), titleM(titleFont), digitM(digitFont), footM(footFont);
    const QString count = countdown();
    // Four line heights plus three gaps of 12 and the extra 10 above the footer. This sum must
    // match the steps y takes below, or the block sits off centre.
    const double total = headM.height() + spacing + titleM.height() + spacing + digitM.height() +
                         spacing + footerGap + footM.height();
    // Starts 14 below the final position and reaches it as `shown` arrives at 1.
    double y = (h - total) / 2 + rise * (1 - shown);

    // Draws one line at y and then moves y past it, so the calls have to come in reading order.
    auto centred = [&](const QString& text, const QFont& font, const QFontMetricsF& m,
                       const QColor& colour) {
        p.setFont(font);
        p.setPen(colour);
        // The heading's tracking adds space after the last letter too; leave it out.
        double advance = m.horizontalAdvance(text);
        if (font.letterSpacing() > 0)
            advance -= font.letterSpacing();
        p.drawText(QPointF((w - advance) / 2, y + m.ascent()), text);
        y += m.height() + spacing;
    };
    centred(heading, headFont, headM, toQColor(breakColor));
    centred(title(), titleFont, titleM, toQColor(Theme::ink));

    p.setFont(digitFont);
    p.setPen(toQColor(breakColor));
    // The digits are measured and drawn by DigitCells, so they cannot go through `centred`, which
    // uses the font's plain advance.
    DigitCells::draw(p, QPointF((w - DigitCells::width(count, digitFont)) / 2, y + digitM.ascent()),
                     count);
    // The same step as in `centred`, with the footer's extra gap added.
    y += digitM.height() + spacing + footerGap;

    p.setFont(footFont);
    p.setPen(toQColor(Theme::ink3));
    p.drawText(QPointF((w - footM.horizontalAdvance(footer)) / 2, y + footM.ascent()), footer);
}
