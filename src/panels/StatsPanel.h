#pragma once

#include <panels/WeekStats.h>

#include <core/RGBA.h>

#include <QTimer>
#include <QWidget>

class PanelEmpty;
class StatTile;
class TextRuns;
class WeekChart;

// The statistics side panel: today's sessions, focus minutes and day streak as three tiles,
// a bar per day of the last seven, and the week in one sentence. It changes nothing; each
// time it is shown the bars grow in.
class StatsPanel : public QWidget {
    Q_OBJECT
public:
    struct Timing {
        // How long after the panel is shown the bars start to grow, in ms.
        int growDelayMs = 140;
    };

    // `accent` colours today's bar.
    StatsPanel(const QList<SessionLogEntry>& log, const RGBA& accent, QWidget* parent = nullptr);
    StatsPanel(const QList<SessionLogEntry>& log, const RGBA& accent, const Timing& timing,
               QWidget* parent = nullptr);

    void setLog(const QList<SessionLogEntry>& log);
    void setAccent(const RGBA& accent);

    // The figures as drawn now.
    const WeekStats& stats() const { return m_stats; }
    QList<StatTile*> tiles() const { return m_tiles; }
    WeekChart* chart() const { return m_chart; }
    TextRuns* summary() const { return m_summary; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    Timing m_timing;
    QList<SessionLogEntry> m_log;
    WeekStats m_stats;
    QList<StatTile*> m_tiles;
    WeekChart* m_chart;
    TextRuns* m_summary;
    QTimer m_grow;
};
