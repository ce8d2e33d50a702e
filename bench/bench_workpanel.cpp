// Times the work panel with 10,000 earlier notes, offscreen with software rendering:
//  - opening: building the panel in a sidebar-sized scroll area and drawing it once
//    (history closed, as a new panel starts). Target: under 100 ms.
//  - a keystroke in the session note: the key event, the store's writes, everything the
//    panel does about them and the repaint that follows, with the history closed, open on
//    the notes and open on the completed priorities. Each run starts a new session, so its
//    first keystroke creates and links the session's note; it is printed apart, and so is
//    the worst of the others. Target: under 4 ms each, the first one included.
//    `--each` prints every keystroke's time as well. With the times go what a keystroke sets
//    off: the store's change signals and the layout passes (layout requests delivered),
//    for the first keystroke and on average for the others.
//  - opening "Previous notes": the click on its header and the repaint that follows, the first
//    time in the process and the median of five later ones. Target: 50 ms or less, the first
//    one included.
//  - searching the notes: each keystroke in the search field (typing "review" and deleting
//    it again, so the first letter matches nearly every note) with its repaint. Target: 16 ms
//    or less each.
//  - walking the notes by keyboard: each key in the list (Down, Page Down, End, Home, Return to
//    open and fold a note) with its repaint. Target: 16 ms or less each.
#include <core/PomodoroStore.h>
#include <core/Time.h>
#include <design/kit/PanelField.h>
#include <notes/DisclosureRow.h>
#include <notes/HistoryList.h>
#include <notes/HistoryRows.h>
#include <notes/MarkdownTextView.h>
#include <notes/NoteEditor.h>
#include <notes/NoteTextView.h>
#include <notes/WorkPanel.h>

#include "ViewServices.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int noteCount = 10'000;
constexpr int keystrokes = 300;

class Store : public PomodoroStore {
public:
    Store() : PomodoroStore(QString()) {}
    using PomodoroStore::setNotes;
    // A new session: the note typed so far stays as an earlier note, the next keystroke
    // creates the session's own.
    void newSession() {
        TimerState t = timer();
        t.noteId.reset();
        setTimer(t);
    }
};

bool printEach = false;

// Counts what a keystroke sets off: the store's change signals and the layout passes that
// the widgets run (each layout request delivered is one).
class Effects : public QObject {
public:
    explicit Effects(PomodoroStore& store) {
        connect(&store, &PomodoroStore::notesChanged, this, [this] { ++changes; });
        for (auto changed : {&PomodoroStore::timerChanged, &PomodoroStore::tasksChanged,
                             &PomodoroStore::logChanged, &PomodoroStore::settingsChanged})
            connect(&store, changed, this, [this] { ++changes; });
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest)
            ++layouts;
        return QObject::eventFilter(watched, event);
    }
    struct Count {
        int changes = 0;
        int layouts = 0;
    };
    Count take() { return {std::exchange(changes, 0), std::exchange(layouts, 0)}; }

private:
    int changes = 0;
    int layouts = 0;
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
    // As the sidebar holds it: no scroll bars.
    host->area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    host->area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    host->area.resize(408, 700);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(22, 4, 22, 28);
    host->panel = new WorkPanel(store, QStringLiteral("What did you work on?"), 0, 640, &host->area,
                                motion(), menus(), content);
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
    double first = 0; // the keystroke that creates the session's note
    double median = 0;
    double p95 = 0;
    double worst = 0; // of the keystrokes after the first
    int worstAt = 0;
};

Spread spreadOf(std::vector<double> times) {
    Spread spread;
    spread.first = times.front();
    const auto worst = std::max_element(times.begin() + 1, times.end());
    spread.worst = *worst;
    spread.worstAt = int(worst - times.begin());
    std::sort(times.begin(), times.end());
    spread.median = times[times.size() / 2];
    spread.p95 = times[times.size() * 95 / 100];
    return spread;
}

// The processor time of this thread in ms: what a keystroke costs the program itself, apart
// from the time a busy machine makes it wait for a processor.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// One keystroke and the repaint that it asked for. Apart (and named by whether it is the
// first, a new line or another), so a profiler can be pointed at each: valgrind
// --tool=callgrind --collect-atstart=no --toggle-collect='*firstKeystroke*'.
void keystroke(QWidget* view, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(view, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(view, &release);
    QApplication::processEvents();
}
[[gnu::noinline]] void firstKeystroke(QWidget* view, int key, const QString& text) {
    keystroke(view, key, text);
}
[[gnu::noinline]] void newLineKeystroke(QWidget* view, int key, const QString& text) {
    keystroke(view, key, text);
}
[[gnu::noinline]] void laterKeystroke(QWidget* view, int key, const QString& text) {
    keystroke(view, key, text);
}

// Words and spaces in lines of 60 keystrokes, as a note is written. The third line is a
// checked priority: its keystrokes change the session's completed priorities as they go.
QString typedText() {
    const QString prose = QStringLiteral("Paired on the release and fixed the flaky test. ");
    QString text;
    for (int line = 0; text.size() < keystrokes; ++line) {
        QString words = line == 2 ? QStringLiteral("- [x] ") : QString();
        while (words.size() < 59)
            words += prose[(text.size() + words.size()) % prose.size()];
        text += words + QLatin1Char('\r');
    }
    return text.left(keystrokes);
}

struct Typing {
    Spread wall;
    Spread cpu;
    Effects::Count first;
    double changes = 0; // on average, after the first
    double layouts = 0;
};

// Starts a new session, types into its note and returns the spread of the time per keystroke,
// as the clock on the wall and as this thread's processor time.
Typing typing(Store& store, Host& host) {
    store.newSession();
    NoteTextView* view = host.panel->editor()->textView()->textView();
    view->setFocus();
    // The user types a moment after the session started: what its start set off has ended.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    std::vector<double> times;
    std::vector<double> cpu;
    times.reserve(keystrokes);
    cpu.reserve(keystrokes);
    const QString typed = typedText();
    Effects effects(store);
    Effects::Count first;
    Effects::Count rest;
    for (int i = 0; i < keystrokes; ++i) {
        const QChar c = typed[i];
        const bool newLine = c == u'\r';
        // Qt's key codes of ASCII characters are their upper-case codes.
        const int key = newLine ? int(Qt::Key_Return) : int(c.toUpper().unicode());
        const QString text(c);
        QElapsedTimer t;
        t.start();
        const double cpuStart = threadCpuMs();
        (i == 0 ? firstKeystroke : newLine ? newLineKeystroke : laterKeystroke)(view, key, text);
        cpu.push_back(threadCpuMs() - cpuStart);
        times.push_back(double(t.nsecsElapsed()) / 1e6);
        const Effects::Count count = effects.take();
        if (i == 0) {
            first = count;
        } else {
            rest.changes += count.changes;
            rest.layouts += count.layouts;
        }
        if (printEach)
            std::printf("  %3d %-6s %.3f ms (processor %.3f ms), %d signals, %d layouts\n", i,
                        newLine ? "return" : "", times.back(), cpu.back(), count.changes,
                        count.layouts);
    }
    return {spreadOf(times), spreadOf(cpu), first, double(rest.changes) / (keystrokes - 1),
            double(rest.layouts) / (keystrokes - 1)};
}

void report(const char* what, const Typing& typing) {
    for (const auto& [spread, kind] :
         {std::pair(typing.wall, "time     "), std::pair(typing.cpu, "processor")}) {
        std::printf("keystroke, %-22s %s first %5.2f ms, median %5.2f ms, 95%% %5.2f ms, worst "
                    "of the rest %6.2f ms (#%d)  (target < 4 ms)\n",
                    what, kind, spread.first, spread.median, spread.p95, spread.worst,
                    spread.worstAt);
        what = "";
    }
    std::printf("%34s store signals first %d, then %.2f each; layout passes first %d, then "
                "%.2f each\n",
                "", typing.first.changes, typing.changes, typing.first.layouts, typing.layouts);
}

// A click on the history's header, the events it sets off and the repaint: what the user
// waits for before the list shows (or goes).
struct Cost {
    double time = 0;      // on the wall clock
    double processor = 0; // this thread's processor time
};

Cost toggleHistory(Host& host) {
    DisclosureRow* header = host.panel->history()->header();
    const QPointF at = QRectF(header->rect()).center();
    QElapsedTimer t;
    t.start();
    const double cpuStart = threadCpuMs();
    QMouseEvent press(QEvent::MouseButtonPress, at, header->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, header->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(header, &release);
    QApplication::processEvents();
    host.area.repaint();
    return {double(t.nsecsElapsed()) / 1e6, threadCpuMs() - cpuStart};
}

// Waits until the scrolls and fades that an opening set off have ended.
void settle(Host& host) {
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() <
               host.panel->timing().historyScrollDelayMs + host.panel->timing().scrollMs + 200 ||
           host.panel->isBringingNoteUp())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Types "review" into the search field and deletes it again, a keystroke at a time, each with
// the repaint it asks for.
void searching(Host& host) {
    PanelField* field = host.panel->history()->searchField();
    if (!field) {
        std::printf("search: no search field\n");
        return;
    }
    QLineEdit* edit = field->lineEdit();
    edit->setFocus();
    const QString word = QStringLiteral("review");
    std::vector<double> times;
    std::vector<double> cpu;
    for (int i = 0; i < 2 * word.size(); ++i) {
        const bool typing = i < word.size();
        const int key = typing ? int(word[i].toUpper().unicode()) : int(Qt::Key_Backspace);
        const QString text = typing ? QString(word[i]) : QString();
        QElapsedTimer t;
        t.start();
        const double cpuStart = threadCpuMs();
        keystroke(edit, key, text);
        host.area.repaint();
        cpu.push_back(threadCpuMs() - cpuStart);
        times.push_back(double(t.nsecsElapsed()) / 1e6);
        if (printEach)
            std::printf("  search %-8s %.3f ms (processor %.3f ms)\n", qPrintable(edit->text()),
                        times.back(), cpu.back());
    }
    const char* what = "search keystroke, 10000 notes:";
    for (auto* spread : {&times, &cpu}) {
        const double first = spread->front();
        const double worst = *std::max_element(spread->begin(), spread->end());
        std::sort(spread->begin(), spread->end());
        std::printf("%-34s%s first %7.2f ms, median %6.2f ms, worst %6.2f ms  (target <= 16 ms "
                    "each)\n",
                    what, spread == &times ? "time     " : "processor", first,
                    (*spread)[spread->size() / 2], worst);
        what = "";
    }
}

// Walks the earlier notes by keyboard, a key at a time, each with the repaint it asks for.
void walking(Host& host) {
    HistoryRows* rows = host.panel->history()->rows();
    host.area.activateWindow();
    QApplication::processEvents();
    rows->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    std::vector<int> keys(10, Qt::Key_Down);
    keys.insert(keys.end(), 5, Qt::Key_PageDown);
    keys.insert(keys.end(), {Qt::Key_Return, Qt::Key_Return, Qt::Key_End, Qt::Key_Up, Qt::Key_Home,
                             Qt::Key_Down});
    std::vector<double> times;
    std::vector<double> cpu;
    for (const int key : keys) {
        QElapsedTimer t;
        t.start();
        const double cpuStart = threadCpuMs();
        keystroke(rows, key, QString());
        host.area.repaint();
        cpu.push_back(threadCpuMs() - cpuStart);
        times.push_back(double(t.nsecsElapsed()) / 1e6);
        if (printEach)
            std::printf("  key %#x to line %lld: %.3f ms (processor %.3f ms)\n", key,
                        qlonglong(rows->currentLine()), times.back(), cpu.back());
    }
    const char* what = "list key, 10000 notes:";
    for (auto* spread : {&times, &cpu}) {
        const double worst = *std::max_element(spread->begin(), spread->end());
        std::sort(spread->begin(), spread->end());
        std::printf("%-34s%s median %6.2f ms, worst %6.2f ms  (target <= 16 ms each)\n", what,
                    spread == &times ? "time     " : "processor", (*spread)[spread->size() / 2],
                    worst);
        what = "";
    }
    host.panel->editor()->setFocus(Qt::OtherFocusReason);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    printEach = app.arguments().contains(QStringLiteral("--each"));
    Store store;
    store.setNotes(earlierNotes(nowMs()));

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

    report("history closed:", typing(store, *host));

    // The first opening pays for what the history works out once (the day headings, the
    // formats of its dates); later ones for what each opening does.
    const Cost firstOpen = toggleHistory(*host);
    std::vector<double> reopens;
    std::vector<double> reopensCpu;
    for (int i = 0; i < 5; ++i) {
        toggleHistory(*host);
        settle(*host); // the closing fade
        const Cost reopen = toggleHistory(*host);
        reopens.push_back(reopen.time);
        reopensCpu.push_back(reopen.processor);
    }
    std::sort(reopens.begin(), reopens.end());
    std::sort(reopensCpu.begin(), reopensCpu.end());
    std::printf("open \"Previous notes\", %d notes: time      first %7.2f ms, later %7.2f ms  "
                "(target <= 50 ms)\n",
                noteCount, firstOpen.time, reopens[reopens.size() / 2]);
    std::printf("                                  processor first %7.2f ms, later %7.2f ms\n",
                firstOpen.processor, reopensCpu[reopensCpu.size() / 2]);
    settle(*host);

    searching(*host);
    settle(*host);

    walking(*host);
    settle(*host);

    report("history on the notes:", typing(store, *host));

    host->panel->history()->setShowDone(true);
    QApplication::processEvents();
    report("history on completed:", typing(store, *host));
    return 0;
}
