// Times the work panel with 10,000 earlier notes, offscreen with software rendering:
//  - opening: building the panel in a sidebar-sized scroll area and drawing it once
//    (history closed, as a new panel starts). Target: under 100 ms.
//  - a keystroke in the session note: the key event, the store's writes, everything the
//    panel does about them and the repaint that follows, with the history closed, open on
//    the notes and open on the completed priorities. Target: under 4 ms each.
//  - opening the history itself, for reference (no target).
#include <HistoryList.h>
#include <MarkdownTextView.h>
#include <NoteEditor.h>
#include <NoteTextView.h>
#include <PomodoroStore.h>
#include <Time.h>
#include <WorkPanel.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int noteCount = 10'000;
constexpr int keystrokes = 300;

class Store : public PomodoroStore {
public:
    Store() : PomodoroStore(QString()) {}
    using PomodoroStore::setNotes;
};

// Notes over four years, a few lines each, with Markdown and some completed priorities.
QList<Note> earlierNotes(double now) {
    QRandomGenerator random(7);
    const QStringList lines{
        QStringLiteral("Worked on the **release** notes and the `build` scripts."),
        QStringLiteral("- [x] Review the pull request"),
        QStringLiteral("Pairing with Ada on *flaky* tests, then ~~lunch~~ a walk."),
        QStringLiteral("# Planning"),
        QStringLiteral("- call the printer about the invoice"),
        QStringLiteral("1. draft 2. review 3. ship"),
        QStringLiteral("- [x] Answer the survey"),
        QStringLiteral("Long thoughts about the roadmap that go on for a while and wrap onto "
                       "more than one line in the preview of the history."),
    };
    QList<Note> notes;
    notes.reserve(noteCount);
    for (int i = 0; i < noteCount; ++i) {
        QStringList text;
        const int n = 1 + int(random.bounded(6));
        for (int j = 0; j < n; ++j)
            text << lines[random.bounded(int(lines.size()))];
        const double created = now - double(noteCount - i) * 3.5 * 3'600'000.0;
        notes.append(
            Note{QStringLiteral("note-%1").arg(i), created, created, text.join(QLatin1Char('\n'))});
    }
    return notes;
}

struct Host {
    QScrollArea area;
    WorkPanel* panel = nullptr;
};

std::unique_ptr<Host> openPanel(Store& store, double* ms) {
    QElapsedTimer t;
    t.start();
    auto host = std::make_unique<Host>();
    host->area.setWidgetResizable(true);
    host->area.resize(408, 700);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(22, 4, 22, 28);
    host->panel =
        new WorkPanel(store, QStringLiteral("What did you work on?"), 0, 640, &host->area, content);
    column->addWidget(host->panel);
    column->addStretch(1);
    host->area.setWidget(content);
    host->area.show();
    QApplication::processEvents();
    host->area.repaint();
    *ms = double(t.nsecsElapsed()) / 1e6;
    return host;
}

struct Spread {
    double median = 0;
    double p95 = 0;
    double worst = 0;
};

// Types into the session note and returns the spread of the time per keystroke.
Spread typing(Host& host) {
    NoteTextView* view = host.panel->editor()->textView()->textView();
    view->setFocus();
    QApplication::processEvents();
    std::vector<double> times;
    times.reserve(keystrokes);
    // Words and spaces, a new line now and then, as a note is written.
    const QString prose = QStringLiteral("Paired on the release and fixed the flaky test. ");
    for (int i = 0; i < keystrokes; ++i) {
        const bool newLine = i % 60 == 59;
        const QChar c = prose[i % prose.size()];
        const int key = newLine     ? int(Qt::Key_Return)
                        : c == u' ' ? int(Qt::Key_Space)
                                    : Qt::Key_A + (c.toLower().unicode() - u'a');
        const QString text = newLine ? QStringLiteral("\r") : QString(c);
        QElapsedTimer t;
        t.start();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(view, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(view, &release);
        // The repaint that the keystroke asked for.
        QApplication::processEvents();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[times.size() * 95 / 100], times.back()};
}

void report(const char* what, const Spread& spread) {
    std::printf("keystroke, %-26s median %.2f ms, 95%% %.2f ms, worst %.2f ms  (target < 4 ms)\n",
                what, spread.median, spread.p95, spread.worst);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Store store;
    store.setNotes(earlierNotes(nowMs()));
    store.ensureCurrentNote();

    // The first opening also pays for what the process loads once (fonts, ICU data, icons),
    // which the program has mostly loaded for its main window before the tab is opened: timed
    // once with no notes, then the first opening with the notes, then the median of five
    // later ones, as when the user comes back to the tab.
    double loadMs = 0;
    {
        Store empty;
        openPanel(empty, &loadMs);
    }
    double coldMs = 0;
    std::unique_ptr<Host> host = openPanel(store, &coldMs);
    std::vector<double> opens;
    for (int i = 0; i < 5; ++i) {
        host.reset();
        double ms = 0;
        host = openPanel(store, &ms);
        opens.push_back(ms);
    }
    std::sort(opens.begin(), opens.end());
    std::printf("open the work panel, %d notes:   %7.2f ms  (target < 100 ms; first with the "
                "notes %.2f ms, after a first one without notes took %.2f ms)\n",
                noteCount, opens[opens.size() / 2], coldMs, loadMs);

    report("history closed:", typing(*host));

    QElapsedTimer t;
    t.start();
    host->panel->toggleHistory();
    QApplication::processEvents();
    host->area.repaint();
    std::printf("open the history (reference):     %7.2f ms\n", double(t.nsecsElapsed()) / 1e6);
    // The note's scroll to the top follows the opening; typing is timed once it has ended.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < WorkPanel::historyScrollDelayMs + WorkPanel::scrollMs + 200 ||
           host->panel->isBringingNoteUp())
        QApplication::processEvents(QEventLoop::AllEvents, 5);

    report("history on the notes:", typing(*host));

    host->panel->history()->setShowDone(true);
    QApplication::processEvents();
    report("history on completed:", typing(*host));
    return 0;
}
