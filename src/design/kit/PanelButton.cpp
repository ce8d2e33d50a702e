/*
 * Draws a text button with an optional icon or spinner and sizes it to its content. Each setter
 * stores its value and runs applyFields, which brings the name, size policy, action, spinner and
 * geometry in line with m_fields. sizeHint, placeSpinner and paintEvent share contentWidth, so the
 * measured, placed and painted positions agree. The spinner is a child widget; paintEvent leaves
 * room for it and passes it the colour.
 */
#include <design/kit/PanelButton.h>

#include <design/Accent.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/icons/Icon.h>
#include <design/kit/Spinner.h>
#include <design/paint/Brightness.h>

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
constexpr double spinnerSize = 14;

// Used for both measuring and drawing: the primary title is heavier, and measuring it in another
// font would put the text off centre.
QFont titleFont(bool primary) {
    return Theme::ui(12.5, primary ? QFont::DemiBold : QFont::Normal);
}
} // namespace

// The action is copied into the base before the fields are moved, and applyFields comes last
// because it needs the spinner.
PanelButton::PanelButton(Fields fields, QWidget* parent)
    : Pressable(fields.action, parent), m_fields(std::move(fields)),
      m_spinner(new Spinner(spinnerSize, 2.25, this)) {
    setHoverAnimation(Theme::hover());
    setPressAnimation(Animation::easeOut(0.12));
    // A click on the spinner must land on the button beneath it.
    m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    applyFields();
}

PanelButton::PanelButton(const QString& title, std::function<void()> action, QWidget* parent)
    : PanelButton(
          Fields{title, std::nullopt, 13, 1.75, false, false, false, false, std::move(action)},
          parent) {}

PanelButton& PanelButton::setTitle(const QString& title) {
    m_fields.title = title;
    applyFields();
    return *this;
}

PanelButton& PanelButton::setIcon(std::optional<Lucide> icon, double size, double stroke) {
    m_fields.icon = icon;
    m_fields.iconSize = size;
    m_fields.iconStroke = stroke;
    applyFields();
    return *this;
}

PanelButton& PanelButton::setPrimary(bool primary) {
    m_fields.primary = primary;
    applyFields();
    return *this;
}

PanelButton& PanelButton::setSmall(bool small) {
    m_fields.small = small;
    applyFields();
    return *this;
}

PanelButton& PanelButton::setFill(bool fill) {
    m_fields.fill = fill;
    applyFields();
    return *this;
}

PanelButton& PanelButton::setBusy(bool busy) {
    m_fields.busy = busy;
    applyFields();
    return *this;
}

void PanelButton::applyFields() {
    setAccessibleName(m_fields.title);
    setSizePolicy(m_fields.fill ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAction(m_fields.action);
    m_spinner->setVisible(m_fields.busy);
    // A changed title, icon or size moves the content even when the widget keeps its width, and
    // then no resize event would place the spinner.
    placeSpinner();
    updateGeometry();
    update();
}

// Busy wins over the icon, so a button without an icon needs more room once it turns busy.
double PanelButton::leadingWidth() const {
    if (m_fields.busy)
        return spinnerSize;
    if (m_fields.icon)
        return m_fields.iconSize;
    return 0;
}

double PanelButton::contentWidth() const {
    const double text =
        QFontMetricsF(titleFont(m_fields.primary)).horizontalAdvance(m_fields.title);
    const double leading = leadingWidth();
    const double spacing = m_fields.small ? 6 : 8;
    // The gap counts only with something before the text: a 13 wide icon and 60 of text at normal
    // size take 13 + 8 + 60 = 81, and sizeHint asks for 81 + 28 = 109.
    return leading > 0 ? leading + spacing + text : text;
}

QSize PanelButton::sizeHint() const {
    // Rounded up, so that a fraction of a pixel isn't taken from the title.
    return {int(std::ceil(contentWidth() + 2 * horizontalPadding())), int(buttonHeight())};
}

void PanelButton::resizeEvent(QResizeEvent* event) {
    Pressable::resizeEvent(event);
    placeSpinner();
}

void PanelButton::placeSpinner() {
    // The spinner is a child view that keeps its own turn; it sits where the icon would.
    const double x = (width() - contentWidth()) / 2;
    m_spinner->setGeometry(int(std::lround(x)), int(std::lround((height() - spinnerSize) / 2)),
                           int(spinnerSize), int(spinnerSize));
}

void PanelButton::changeEvent(QEvent* event) {
    Pressable::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        update(); // the accent
}

void PanelButton::paintEvent(QPaintEvent*) {
    const double hover = hoverLevel();
    const double press = pressLevel();
    const bool primary = m_fields.primary;

    // Only the primary button brightens: +0.05 hovered, -0.04 pressed.
    const double brightness = primary ? interpolate(0.05 * hover, -0.04, press) : 0.0;
    const RGBA background =
        primary ? accentOf(this) : interpolate(Theme::fill, Theme::fillHover, hover);
    const RGBA ink = primary ? Theme::onAccent : interpolate(Theme::inkRow, Theme::ink, hover);
    const QColor backgroundColour = toQColor(brightened(background, brightness));
    const QColor inkColour = toQColor(brightened(ink, brightness));

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.6);
    const double scale = 1 - 0.03 * press;
    const QPointF centre(width() / 2.0, height() / 2.0);
    // The button shrinks about its centre, to 0.97 of its size at full press.
    p.translate(centre);
    p.scale(scale, scale);
    p.translate(-centre);

    const QRectF frame(0, (height() - buttonHeight()) / 2, width(), buttonHeight());
    QPainterPath shape;
    shape.addRoundedRect(frame, cornerRadius(), cornerRadius());
    p.fillPath(shape, backgroundColour);

    const double spacing = m_fields.small ? 6 : 8;
    double x = (width() - contentWidth()) / 2;
    const double leading = leadingWidth();
    if (m_fields.busy) {
        QColor spinnerColour = inkColour;
        // The painter's opacity doesn't reach the child, so the spinner is dimmed through its
        // colour instead.
        if (!isEnabled())
            spinnerColour.setAlphaF(spinnerColour.alphaF() * 0.6);
        m_spinner->setColor(spinnerColour);
    } else if (m_fields.icon) {
        Icon::draw(p, QRectF(x, centre.y() - leading / 2, leading, leading), *m_fields.icon,
                   inkColour, m_fields.iconStroke);
    }
    if (leading > 0)
        x += leading + spacing;

    p.setFont(titleFont(primary));
    p.setPen(inkColour);
    // Aligned left, yet the content as a whole is centred, since x was worked out from its full
    // width.
    p.drawText(QRectF(x, frame.top(), width() - x, frame.height()),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_fields.title);
}
