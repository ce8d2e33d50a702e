// Times the Markdown styling of notes: a full pass over a long note, one line full of spans,
// and (with a text view) the restyle and the work of one keystroke. Prints the figures with
// their budgets.
#include <notes/Markdown.h>
#include <notes/MarkdownHighlighter.h>
#include <notes/MarkdownTextView.h>
#include <notes/NoteTextView.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QString>
#include <QTextBlock>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// A long note of the kinds of line people write: headings, lists, checked lines, prose with
// spans.
QString longNote(int lines) {
    const QStringList kinds = {
        QStringLiteral("## Planning for the week"),
        QStringLiteral("- follow up with **design** about the `sidebar` spacing"),
        QStringLiteral("- [x] Ship the release notes"),
        QStringLiteral("  12. check *every* link in ~~the old~~ the new docs"),
        QStringLiteral("Plain prose that goes on for a while without any markers at all."),
        QStringLiteral("A line with `code`, **bold**, *italic* and ~~struck~~ words in it."),
        QString(),
    };
    QStringList out;
    for (int i = 0; i < lines; ++i)
        out << kinds[i % kinds.size()];
    return out.join(u'\n');
}

int segmentsOf(const QString& text) {
    int count = 0;
    for (const TextRange line : Markdown::lineRanges(text))
        count += int(Markdown::segments(line, text).size());
    return count;
}

// The median of `rounds` runs, in milliseconds.
double median(int rounds, const std::function<void()>& run) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void report(const char* what, double ms, double budget) {
    std::printf("%-46s %9.3f ms   (budget %g ms: %s)\n", what, ms, budget,
                ms < budget ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char* argv[]) {
    // The text view is measured off screen unless a display is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    const QString note = longNote(5000);
    std::printf("5,000-line note: %lld UTF-16 units, %d segments\n", qlonglong(note.size()),
                segmentsOf(note));
    int sink = 0;
    report("full pass, 5,000-line note", median(21, [&] { sink += segmentsOf(note); }), 10);

    const QString lastLine = note.mid(note.lastIndexOf(u'\n', note.size() - 2) + 1);
    report("one line of it (what a keystroke restyles)",
           median(201, [&] { sink += segmentsOf(lastLine); }), 2);

    const struct {
        const char* name;
        QString unit;
    } spans[] = {
        {"16,000 code spans on one line", QStringLiteral("`a`")},
        {"16,000 bold spans on one line", QStringLiteral("**a**")},
        {"16,000 italic spans on one line", QStringLiteral("*a* ")},
        {"16,000 mixed spans on one line", QStringLiteral("`a`**b***c*~~d~~")},
    };
    for (const auto& s : spans) {
        const int units = s.unit == QStringLiteral("`a`**b***c*~~d~~") ? 4000 : 16000;
        const QString line = s.unit.repeated(units);
        report(s.name, median(5, [&] { sink += segmentsOf(line); }), 50);
    }
    // Lines of other shapes, of 48,000 units each: openers without closers, spans that
    // overlap, markers that only close when a range starts right at them.
    const QStringList shapes = {
        QStringLiteral("** ~~ ` "), QStringLiteral("*a"),       QStringLiteral("**a*"),
        QStringLiteral("~~a~"),     QStringLiteral("*`a*`"),    QStringLiteral("* *"),
        QStringLiteral("** **"),    QStringLiteral("**a***b*"), QStringLiteral("`*a`*"),
        QStringLiteral("~~*a~~*"),  QStringLiteral("a*"),       QStringLiteral("\u00e9*a*"),
    };
    double worst = 0;
    QString worstShape;
    for (const QString& shape : shapes) {
        const QString line = shape.repeated(48'000 / shape.size());
        const double ms = median(3, [&] { sink += segmentsOf(line); });
        if (ms > worst) {
            worst = ms;
            worstShape = shape;
        }
    }
    std::printf("(slowest of %lld other shapes: \"%s\")\n", qlonglong(shapes.size()),
                qPrintable(worstShape));
    report("48,000 units of markers on one line", worst, 50);

    // The editor with the long note: what one typed character costs from the key press to
    // the text handed over (restyling the line, reading the text back, comparing it), and a
    // restyle of every line, as a new code colour causes.
    MarkdownTextView view({note, 0, RGBA::fromRgb(0xFF7361), RGBA::fromRgb(0x59CCA6)});
    view.resize(380, 200);
    view.show();
    QCoreApplication::processEvents();
    NoteTextView* text = view.textView();
    int handed = 0;
    QObject::connect(&view, &MarkdownTextView::textEdited, [&](const QString&) { ++handed; });
    auto typeAt = [&](QTextEdit* edit, int line) {
        QTextCursor cursor(edit->document()->findBlockByNumber(line));
        cursor.movePosition(QTextCursor::EndOfBlock);
        edit->setTextCursor(cursor);
        QCoreApplication::processEvents();
        return median(101, [&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QCoreApplication::sendEvent(edit, &press);
            QCoreApplication::sendEvent(edit, &release);
            QCoreApplication::processEvents();
        });
    };
    // Most of a keystroke is Qt laying out the lines below the edit again, so it depends on
    // where in the note one types; a bare QTextEdit with the same text shows Qt's own share.
    QTextEdit bare;
    bare.resize(380, 200);
    bare.setPlainText(note);
    bare.show();
    for (const int line : {4999, 2500, 10}) {
        const double ours = typeAt(text, line);
        std::printf("(line %d: a bare QTextEdit takes %.3f ms)\n", line + 1, typeAt(&bare, line));
        const QByteArray name =
            QStringLiteral("keystroke, whole, on line %1").arg(line + 1).toUtf8();
        report(name.constData(), ours, 2);
    }
    report("keystroke's restyle alone (one line)",
           median(201,
                  [&] {
                      view.findChild<MarkdownHighlighter*>()->restyle(text->textCursor().block());
                  }),
           2);
    bool green = true;
    report("restyle of all 5,000 lines (editor)",
           median(11,
                  [&] {
                      green = !green;
                      view.setCodeColor(green ? RGBA::fromRgb(0x59CCA6) : RGBA::fromRgb(0x3366FF));
                  }),
           10);
    if (handed != 303)
        std::printf("unexpected: %d texts handed over for 303 keystrokes\n", handed);

    return sink == 42 ? 1 : 0;
}
