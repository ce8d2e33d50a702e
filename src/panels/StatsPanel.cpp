/*
 * Turns a session log into three tiles, a seven-day chart and a summary sentence. The panel keeps
 * its own copy of the log, and refresh() computes the figures from it and the current time, then
 * hands them to the child widgets. That happens at construction, on setLog() and when the panel is
 * shown. Showing also resets the bars and starts a timer that lets them grow.
 */
#include <panels/StatsPanel.h>

#include <panels/StatTile.h>
#include <panels/TextRuns.h>
#include <panels/WeekChart.h>

#include <core/Time.h>
#include <design/Theme.h>
#include <design/kit/PanelLabel.h>

#include <QHBoxLayout>
#include <QLocale>
#include <QShowEvent>
#include <QVBoxLayout>

StatsPanel::StatsPanel(const QList<SessionLogEntry>& log, const RGBA& accent, QWidget* parent)
    : StatsPanel(log, accent, Timing(), parent) {}

StatsPanel::StatsPanel(const QList<SessionLogEntry>& log, const RGBA& accent, const Timing& timing,
                       QWidget* parent)
    : QWidget(parent), m_timing(timing), m_log(log) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PanelLabel(tr("Today"), true, this));
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(8);
    for (int i = 0; i < 3; ++i) {
        auto* tile = new StatTile(this);
        // Equal stretch factors share the row's spare width evenly among the tiles.
        tiles->addWidget(tile, 1, Qt::AlignVCenter);
        m_tiles.append(tile);
    }
    column->addLayout(tiles);
    column->addWidget(new PanelLabel(tr("Last 7 days"), false, this));
    // The first argument is the layer that carries the chart's bubbles, the second the parent.
    // With the panel as layer, a bubble can reach beyond the chart's own rectangle.
    m_chart = new WeekChart(accent, this, this);
    column->addWidget(m_chart);
    m_summary = new TextRuns(Theme::ui(11.5), Theme::ink3, lineHeight(11.5, 1.45), this);
    m_summary->setContentsMargins(0, 14, 0, 0);
    column->addWidget(m_summary);

    m_grow.setSingleShot(true);
    connect(&m_grow, &QTimer::timeout, this, [this] { m_chart->setGrown(true); });
    // Needs the tiles, the chart and the summary to exist, since it writes to them without checks.
    refresh();
}

void StatsPanel::setLog(const QList<SessionLogEntry>& log) {
    m_log = log;
    refresh();
}

void StatsPanel::setAccent(const RGBA& accent) {
    m_chart->setAccent(accent);
}

void StatsPanel::refresh() {
    // Today and the week are taken afresh each time: after midnight they move on.
    m_stats = computeStats(m_log, nowMs());
    const WeekStats& s = m_stats;
    const QLocale locale;
    // Spoken with the heading first: the tiles sit under "Today", which Tab passes over.
    m_tiles[0]->set(s.todaySessions,
                    s.todaySessions == 1 ? QStringLiteral("session") : QStringLiteral("sessions"),
                    tr("Today, ") + sessionsText(s.todaySessions));
    m_tiles[1]->set(s.todayMinutes, s.todayMinutes == 1 ? tr("focus minute") : tr("focus minutes"),
                    tr("Focus minutes today, ") + locale.toString(s.todayMinutes));
    m_tiles[2]->set(s.streak, tr("day streak"), tr("Day streak, ") + locale.toString(s.streak));
    m_chart->setStats(s);
    // In an empty week the sentence is hidden and the chart shows its own notice instead.
    m_summary->setVisible(!s.weekEmpty());
    // The runs are joined without separators, so the spaces belong to the strings. Runs without a
    // colour take the paragraph's.
    m_summary->setRuns({{sessionsText(s.weekSessions), Theme::inkRow},
                        {QStringLiteral(" and "), std::nullopt},
                        {spellDuration(s.weekMinutes), Theme::inkRow},
                        {tr(" of focus in the last 7 days."), std::nullopt}});
}

void StatsPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored; it neither refreshes nor replays the growth.
    if (event->spontaneous())
        return;
    refresh();
    // Every appearance replays the growth: down at once, up a moment later.
    m_chart->setGrown(false);
    // Starting a timer that already runs restarts it, so hiding and showing the panel within the
    // delay leads to one growth, not two.
    m_grow.start(m_timing.growDelayMs);
}
