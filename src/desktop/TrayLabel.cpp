/*
 * Turns the timer's state into a small Model and the Model into a picture. Signals from the store,
 * ticker and alert all lead to refresh(), which builds the next model and compares it with the
 * current one. Only a different model gets a new QIcon, whose TrayIcon engine calls back into
 * render() when a size is wanted. The full time is tracked beside the model, so a tick can change
 * the tooltip and leave the picture alone.
 */
#include <desktop/TrayLabel.h>

#include <desktop/SessionAlert.h>
#include <desktop/TrayIcon.h>
#include <desktop/TrayPill.h>

#include <core/PomodoroStore.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/paint/DigitCells.h>

#include <QHash>
#include <QPainter>

namespace {

// A stopwatch: the dial, the crown on top and one hand.
void drawTimerSymbol(QPainter& p, int side, RGBA ink) {
    // Coordinates are laid out on a 22-unit square: at side 44, k is 2 and the dial's radius is 15
    // pixels.
    const double k = side / 22.0;
    QPen pen(toQColor(ink), 1.8 * k, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QPointF centre(11 * k, 12.5 * k);
    p.drawEllipse(centre, 7.5 * k, 7.5 * k);
    p.drawLine(QPointF(8.5 * k, 2.5 * k), QPointF(13.5 * k, 2.5 * k));
    p.drawLine(QPointF(11 * k, 2.5 * k), QPointF(11 * k, 5 * k));
    p.drawLine(centre, QPointF(11 * k, 8 * k));
}

} // namespace

// The store and the alert are held by reference and read at each refresh, so both must outlive the
// label.
TrayLabel::TrayLabel(PomodoroStore& store, Ticker& ticker, SessionAlert& alert, QObject* parent)
    : QObject(parent), m_store(store), m_alert(alert) {
    connect(&store, &PomodoroStore::timerChanged, this, &TrayLabel::refresh);
    connect(&store, &PomodoroStore::settingsChanged, this, &TrayLabel::refresh);
    connect(&ticker, &Ticker::tickChanged, this, &TrayLabel::refresh);
    connect(&alert, &SessionAlert::pulseChanged, this, &TrayLabel::refresh);
    m_model = model(store, alert.pulse());
    m_model.filled = !m_model.filled; // differs once, so the first refresh draws
    refresh();
}

TrayLabel::Model TrayLabel::model(const PomodoroStore& store, bool pulse) {
    Model m;
    // The idle model is the default one, a symbol without text, so repeated refreshes while idle
    // compare equal and draw nothing.
    if (store.timer().status == TimerStatus::Idle)
        return m;
    const PomodoroStore::Clock c = store.clock();
    m.text = iconText(c.mm, c.ss);
    if (!store.onBreak()) {
        m.kind = Model::Kind::Text;
        return m;
    }
    m.kind = Model::Kind::Pill;
    m.color = store.settings().breakColor();
    m.filled = !pulse;
    return m;
}

QString TrayLabel::iconText(const QString& mm, const QString& ss) {
    const int minutes = mm.toInt();
    // The number drops its leading zero, the seconds keep theirs: "07" gives "7", while "00" and
    // "09" give ":09".
    return minutes > 0 ? QString::number(minutes) : QLatin1Char(':') + ss;
}

QString TrayLabel::timeText(const PomodoroStore& store) {
    if (store.timer().status == TimerStatus::Idle)
        return {};
    const PomodoroStore::Clock c = store.clock();
    return c.mm + QLatin1Char(':') + c.ss;
}

QImage TrayLabel::render(const Model& model, int side) {
    if (model.kind == Model::Kind::Pill)
        return TrayPill::image(model.text, model.color, model.filled, side);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (model.kind == Model::Kind::Symbol) {
        drawTimerSymbol(p, side, model.ink);
        return image;
    }
    // The time alone has the whole square, as large as its width allows. Digits take equal cells,
    // so the size that fits depends only on the text's shape, and is found once per shape.
    static QHash<QString, double> fitted;
    // "19" and "25" share the key "00@22". The side is part of the key because a fitted size holds
    // for that width only.
    QString shape = model.text;
    for (QChar& c : shape)
        if (c.isDigit())
            c = QLatin1Char('0');
    shape += QLatin1Char('@') + QString::number(side);
    auto known = fitted.constFind(shape);
    double size = side * 0.8;
    QFont font = Theme::ui(size, QFont::DemiBold);
    if (known != fitted.constEnd()) {
        size = *known;
        font = Theme::ui(size, QFont::DemiBold);
    } else {
        // At side 22 the size starts at 17.6 and drops by 0.5 until the text takes at most 21
        // pixels. The limit of 4 ends the loop for text that would never fit.
        while (size > 4 && DigitCells::width(model.text, font) > side - 1) {
            size -= 0.5;
            font = Theme::ui(size, QFont::DemiBold);
        }
        fitted.insert(shape, size);
    }
    const QFontMetricsF m(font);
    p.setFont(font);
    p.setPen(toQColor(model.ink));
    const double w = DigitCells::width(model.text, font);
    // The y is a baseline, placed so that ascent and descent together are centred. With side 22,
    // ascent 16 and descent 4 it is 17, and the text spans 1 to 21.
    DigitCells::draw(p, QPointF((side - w) / 2, side / 2.0 + (m.ascent() - m.descent()) / 2),
                     model.text);
    return image;
}

QString TrayLabel::toolTip() const {
    return m_time.isEmpty() ? QStringLiteral("Larkspan") : m_time;
}

QString TrayLabel::textGuide() const {
    QString guide = m_time;
    for (QChar& c : guide)
        if (c.isDigit())
            c = QLatin1Char('0');
    return guide;
}

void TrayLabel::setInk(RGBA ink) {
    if (ink == m_ink)
        return;
    m_ink = ink;
    refresh();
}

void TrayLabel::refresh() {
    Model next = model(m_store, m_alert.pulse());
    // model() leaves the ink at its default. Without this step a colour from setInk() would never
    // reach the picture.
    next.ink = m_ink;
    QString time = timeText(m_store);
    // From 19:46 to 19:45 the model stays equal and only the time differs, so changed() goes out
    // with the old icon.
    if (next == m_model && time == m_time)
        return;
    m_time = std::move(time);
    if (next != m_model) {
        m_model = next;
        // The QIcon owns the engine. A new icon also has a new cacheKey(), by which TrayItem knows
        // to hand the trays a picture.
        m_icon = QIcon(new TrayIcon(m_model));
        ++m_renders;
    }
    Q_EMIT changed();
}
