#include <window/layouts/StripLayout.h>

#include <window/controls/MiniControls.h>
#include <window/dial/PillReadout.h>

#include <core/PomodoroStore.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>

#include <QFontMetricsF>
#include <QLabel>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int inset = 16;
constexpr int spacing = 12;
constexpr int minSpace = 10;

QLabel* makeLabel(const QFont& font, const RGBA& colour, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText); // a priority's title is the user's text
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, toQColor(colour));
    label->setPalette(pal);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

StripLayout::StripLayout(PomodoroStore& store, LocalPrefs& prefs, QWidget* parent)
    : QWidget(parent), m_store(store), m_title(makeLabel(Theme::ui(12.5), Theme::ink2, this)),
      m_more(makeLabel(Theme::ui(11.5), Theme::ink3, this)) {
    rebuildReadout();
    m_controls = new MiniControls(store, prefs, true, 15, this);
    // After the controls' own handler: the row grows and shrinks with the timer.
    connect(&store, &PomodoroStore::timerChanged, m_controls, [this] { place(); });
    connect(&store, &PomodoroStore::tasksChanged, this, &StripLayout::place);
    connect(&store, &PomodoroStore::settingsChanged, this, [this] {
        if (m_store.settings().showRing != m_showRing) {
            rebuildReadout();
            place();
        }
    });
}

void StripLayout::rebuildReadout() {
    m_showRing = m_store.settings().showRing;
    delete m_readout;
    m_readout = nullptr;
    m_readout = new PillReadout(m_store, *m_store.ticker(), m_showRing, 18, 19, this);
    m_readout->show();
}

bool StripLayout::showsPriority() const {
    return width() > priorityMinWidth && !m_store.tasks().isEmpty();
}

void StripLayout::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

// Pill at the left, controls at the right, both centred vertically; the priority sits after
// the flexible space that follows the pill, at its natural width or cut short with an ellipsis.
void StripLayout::place() {
    const int h = height();
    int left = inset;
    int right = width() - inset;
    if (m_readout) {
        const QSize s = m_readout->sizeHint();
        m_readout->setGeometry(left, (h - s.height()) / 2, s.width(), s.height());
        left += s.width() + spacing;
    }
    if (m_controls) {
        const QSize s = m_controls->sizeHint();
        m_controls->setGeometry(right - s.width(), (h - s.height()) / 2, s.width(), s.height());
        right -= s.width() + spacing;
    }
    if (!showsPriority()) {
        m_title->hide();
        m_more->hide();
        return;
    }
    const QList<PriorityTask>& tasks = m_store.tasks();
    const qsizetype others = tasks.size() - 1;
    int moreW = 0;
    if (others > 0) {
        m_more->setText(QStringLiteral("+%1").arg(others));
        moreW = m_more->sizeHint().width();
    }
    // Two flexible spaces of at least 10 around the priority row.
    const int room = right - left - 2 * minSpace - (others > 0 ? moreW + 8 : 0);
    const QFontMetricsF fm(m_title->font());
    const QString title = tasks.first().title;
    const QString shown = fm.elidedText(title, Qt::ElideRight, std::max(room, 0));
    m_title->setText(shown);
    const int titleW = std::min(int(std::ceil(fm.horizontalAdvance(shown))) + 1, std::max(room, 0));
    const int rowW = titleW + (others > 0 ? 8 + moreW : 0);
    // The row sits centred between the pill and the controls.
    const int x = left + (right - left - rowW) / 2;
    const int th = m_title->sizeHint().height();
    m_title->setGeometry(x, (h - th) / 2, titleW, th);
    m_title->setVisible(titleW > 0);
    m_more->setVisible(others > 0);
    if (others > 0) {
        const int mh = m_more->sizeHint().height();
        m_more->setGeometry(x + titleW + 8, (h - mh) / 2, moreW, mh);
    }
}
