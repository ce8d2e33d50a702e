/*
 * Tests the icon set from raw names through SVG text and the parse cache to the pixels drawn. A
 * table of expected names and element counts drives the checks on naming, markup and parsing, and
 * small images rendered off screen are probed at chosen pixels for fill and tint. The icon cache
 * is shared by the whole process, so tests that count its parses or entries take the current
 * numbers first and compare differences. The last test lays all icons out in one sheet and saves
 * it as a picture.
 */
#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/icons/Icon.h>
#include <design/icons/IconCache.h>
#include <design/icons/Lucide.h>
#include <design/kit/Spinner.h>

#include <support/Pictures.h>

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// Every case with its raw value and the elements its drawing is made of.
struct Case {
    Lucide icon;
    const char* raw;
    // How many elements of each kind the markup must hold; any other kind of element fails
    // markupIsContentOnly.
    int paths, rects, circles, lines;
};
// Rows stand in the order of the Lucide enum, since rawValues compares each row's index with its
// enum value: barChart3 must be 0, listTodo 1. A new icon needs its row at the matching place and
// the two counts of 31 there raised.
const Case cases[] = {
    {Lucide::barChart3, "barChart3", 4, 0, 0, 0},
    {Lucide::listTodo, "listTodo", 4, 1, 0, 0},
    {Lucide::logIn, "logIn", 3, 0, 0, 0},
    {Lucide::logOut, "logOut", 3, 0, 0, 0},
    {Lucide::panelRight, "panelRight", 1, 1, 0, 0},
    {Lucide::pencilLine, "pencilLine", 3, 0, 0, 0},
    {Lucide::settings, "settings", 1, 0, 1, 0},
    {Lucide::x, "x", 2, 0, 0, 0},
    {Lucide::arrowUp, "arrowUp", 2, 0, 0, 0},
    {Lucide::chevronDown, "chevronDown", 1, 0, 0, 0},
    {Lucide::moreHorizontal, "moreHorizontal", 0, 0, 3, 0},
    {Lucide::trash2, "trash2", 5, 0, 0, 0},
    {Lucide::check, "check", 1, 0, 0, 0},
    {Lucide::download, "download", 3, 0, 0, 0},
    {Lucide::listChecks, "listChecks", 5, 0, 0, 0},
    {Lucide::pencil, "pencil", 2, 0, 0, 0},
    {Lucide::minus, "minus", 1, 0, 0, 0},
    {Lucide::plus, "plus", 2, 0, 0, 0},
    {Lucide::rotateCcw, "rotateCcw", 2, 0, 0, 0},
    {Lucide::upload, "upload", 3, 0, 0, 0},
    {Lucide::play, "play", 1, 0, 0, 0},
    {Lucide::pause, "pause", 0, 2, 0, 0},
    {Lucide::skipForward, "skipForward", 2, 0, 0, 0},
    {Lucide::square, "square", 0, 1, 0, 0},
    {Lucide::circleAlert, "circleAlert", 0, 0, 1, 2},
    {Lucide::copy, "copy", 1, 1, 0, 0},
    {Lucide::loaderCircle, "loaderCircle", 1, 0, 0, 0},
    {Lucide::lock, "lock", 1, 1, 0, 0},
    {Lucide::maximize2, "maximize2", 4, 0, 0, 0},
    {Lucide::minimize2, "minimize2", 4, 0, 0, 0},
    {Lucide::pin, "pin", 2, 0, 0, 0},
};

// Draws one icon over a transparent square of side pixels, so alpha in the result is the icon's
// own coverage.
QImage render(Lucide icon, int side, const QColor& colour, double stroke = 2, bool filled = false) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    Icon::draw(p, QRectF(0, 0, side, side), icon, colour, stroke, filled);
    // The painter has to let go of the image before its pixels are read.
    p.end();
    // Back to plain ARGB, so that a translucent pixel shows its real colour: white at alpha 128 is
    // held premultiplied as 128 in each channel and comes back as 255.
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Counts each pixel with any alpha at all, so faint antialiased edges are included.
int coveredPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) > 0;
    return n;
}

// The folder is made under the working directory of the test run; mkpath also succeeds when it
// already exists.
QString screenshotPath(const QString& name) {
    QDir().mkpath(QStringLiteral("screenshots"));
    return QDir::current().filePath(QStringLiteral("screenshots/") + name);
}

} // namespace

// Qt Test runs the slots in declared order in one process, and a slot ending in _data supplies the
// rows for the slot of the same name. What an earlier test drew is therefore still cached for a
// later one.
class IconsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Ties enum value, raw string and lookup together in both directions for each row.
    void rawValues() {
        QCOMPARE(int(std::size(cases)), 31);
        QSet<QString> seen;
        for (int i = 0; i < int(std::size(cases)); ++i) {
            const Case& c = cases[i];
            QCOMPARE(int(c.icon.name()), i); // declared order
            QCOMPARE(c.icon.rawValue(), QLatin1String(c.raw));
            QCOMPARE(Lucide::fromRaw(QString::fromLatin1(c.raw)), std::optional<Lucide>(c.icon));
            // An icon hashes as its raw string does under the same seed; 7 is just a seed other
            // than the default 0.
            QCOMPARE(qHash(c.icon, 7), qHash(QString::fromLatin1(c.raw), 7));
            seen.insert(c.icon.rawValue());
        }
        // A set drops duplicates, so a full count means no two icons share a raw value.
        QCOMPARE(seen.size(), 31);
    }

    // Lookup takes the exact raw value only: no other spelling or case, no trimming (" x" is not
    // x), and no partial match ("pen" is not pencil).
    void fromRawRejects_data() {
        QTest::addColumn<QString>("raw");
        QTest::newRow("kebab case") << QStringLiteral("trash-2");
        QTest::newRow("capitalised") << QStringLiteral("Trash2");
        QTest::newRow("empty") << QString();
        QTest::newRow("padded") << QStringLiteral(" x");
        QTest::newRow("newer name") << QStringLiteral("chartColumn");
        QTest::newRow("prefix") << QStringLiteral("pen");
    }
    void fromRawRejects() {
        QFETCH(QString, raw);
        QVERIFY(!Lucide::fromRaw(raw).has_value());
    }

    // The markup is the inside of the drawing, without its svg root. A colour or stroke attribute
    // on an inner element would override the root's, and the fill and stroke settings would no
    // longer reach that element.
    void markupIsContentOnly() {
        // Matches opening tags only: in a closing tag a slash follows the bracket, which is not a
        // word character.
        static const QRegularExpression element(QStringLiteral("<(\\w+)"));
        for (const Case& c : cases) {
            const QString markup = QString::fromUtf8(c.icon.markup().toByteArray());
            QVERIFY2(!markup.isEmpty(), c.raw);
            QVERIFY2(!markup.contains(QLatin1String("<svg")), c.raw);
            // Stroke and fill come from the root element only.
            for (const char* attribute : {"fill=", "stroke", "style=", "class="})
                QVERIFY2(!markup.contains(QLatin1String(attribute)), c.raw);
            int paths = 0, rects = 0, circles = 0, lines = 0, others = 0;
            for (const auto& m : element.globalMatch(markup)) {
                // The conditional below yields the chosen counter itself, not a copy, so the
                // increment after the brackets lands on that counter.
                const QString tag = m.captured(1);
                (tag == QLatin1String("path")     ? paths
                 : tag == QLatin1String("rect")   ? rects
                 : tag == QLatin1String("circle") ? circles
                 : tag == QLatin1String("line")   ? lines
                                                  : others)++;
            }
            QVERIFY2(paths == c.paths && rects == c.rects && circles == c.circles &&
                         lines == c.lines && others == 0,
                     c.raw);
        }
    }

    // Each document goes through a strict XML reader first, which gives a precise error text, and
    // then through the SVG renderer that has to accept it.
    void everyDocumentParsesAndDraws() {
        for (const Case& c : cases) {
            for (bool filled : {false, true}) {
                const QByteArray doc = Icon::document(c.icon, 2, filled);
                QXmlStreamReader xml(doc);
                // atEnd() also turns true on an error, so malformed XML ends the loop and is
                // caught by the check after it.
                while (!xml.atEnd())
                    xml.readNext();
                QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
                QSvgRenderer renderer(doc);
                QVERIFY2(renderer.isValid(), c.raw);
                QCOMPARE(renderer.viewBoxF(), QRectF(0, 0, 24, 24));
            }
            // A document can be valid and still draw next to nothing; more than 10 touched pixels
            // out of 576 rules that out.
            QVERIFY2(coveredPixels(render(c.icon, 24, Qt::white)) > 10, c.raw);
        }
    }

    // Pins the document byte for byte. The stroke is black because document() is given no colour;
    // the wanted colour only comes in with Icon::draw. A whole stroke width keeps one decimal, so
    // 2 is written as 2.0.
    void documentShape() {
        QCOMPARE(Icon::document(Lucide::check, 2, false),
                 QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                            "viewBox=\"0 0 24 24\" fill=\"none\" stroke=\"black\" "
                            "stroke-width=\"2.0\" stroke-linecap=\"round\" "
                            "stroke-linejoin=\"round\"><path d=\"M20 6 9 17l-5-5\" /></svg>"));
        QVERIFY(Icon::document(Lucide::square, 1.75, true).contains("fill=\"black\""));
        QVERIFY(Icon::document(Lucide::square, 1.75, true).contains("stroke-width=\"1.75\""));
    }

    // The key is raw name, stroke and filled flag joined by dashes. The stroke needs at least one
    // decimal (3 gives 3.0), the shortest digits that name the value (1.1, though binary cannot
    // hold it exactly) and no exponent (100000.0).
    void cacheKey_data() {
        // The icon travels as its enum number and is turned back into a Lucide in the test.
        QTest::addColumn<int>("icon");
        QTest::addColumn<double>("stroke");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QString>("key");
        QTest::newRow("default") << int(Lucide::check) << 2.0 << false << "check-2.0-false";
        QTest::newRow("thin") << int(Lucide::x) << 1.75 << false << "x-1.75-false";
        QTest::newRow("busy button")
            << int(Lucide::loaderCircle) << 2.25 << false << "loaderCircle-2.25-false";
        QTest::newRow("filled") << int(Lucide::play) << 2.0 << true << "play-2.0-true";
        QTest::newRow("tenth") << int(Lucide::pin) << 0.1 << false << "pin-0.1-false";
        QTest::newRow("binary-unfriendly") << int(Lucide::pin) << 1.1 << false << "pin-1.1-false";
        QTest::newRow("whole") << int(Lucide::trash2) << 3.0 << true << "trash2-3.0-true";
        QTest::newRow("large") << int(Lucide::minus) << 100000.0 << false << "minus-100000.0-false";
        QTest::newRow("zero") << int(Lucide::plus) << 0.0 << false << "plus-0.0-false";
    }
    void cacheKey() {
        QFETCH(int, icon);
        QFETCH(double, stroke);
        QFETCH(bool, filled);
        QFETCH(QString, key);
        QCOMPARE(Icon::cacheKey(Lucide(Lucide::Name(icon)), stroke, filled), key);
    }

    // Neither size nor colour belongs to the key. Three draws of pencil at stroke 1.75 cost one
    // parse; stroke 2.25 and then the filled form add one each, three in all. This needs those
    // three keys to be new here: the earlier drawing test uses pencil at stroke 2 only.
    void cacheLeavesSizeOut() {
        const int parses = IconCache::parses();
        const qsizetype entries = IconCache::size();
        render(Lucide::pencil, 13, Qt::white, 1.75);
        QCOMPARE(IconCache::parses(), parses + 1);
        render(Lucide::pencil, 15, Qt::white, 1.75);
        // Changes size and colour at once, and still must not parse again.
        render(Lucide::pencil, 40, Qt::red, 1.75);
        QCOMPARE(IconCache::parses(), parses + 1);
        QCOMPARE(IconCache::size(), entries + 1);
        QVERIFY(IconCache::contains(QStringLiteral("pencil-1.75-false")));

        render(Lucide::pencil, 15, Qt::white, 2.25);
        QCOMPARE(IconCache::size(), entries + 2);
        QVERIFY(IconCache::contains(QStringLiteral("pencil-2.25-false")));
        render(Lucide::pencil, 15, Qt::white, 1.75, true);
        QCOMPARE(IconCache::size(), entries + 3);
        QVERIFY(IconCache::contains(QStringLiteral("pencil-1.75-true")));
        QCOMPARE(IconCache::parses(), parses + 3);
    }

    void onlyFilledIconsAreFilled() {
        const QImage hollow = render(Lucide::square, 48, Qt::white, 2, false);
        const QImage solid = render(Lucide::square, 48, Qt::white, 2, true);
        // At 48 pixels one grid unit is 2 pixels, so (24, 24) is the middle of the square and (6,
        // 24), checked below, lies on its left edge.
        QCOMPARE(qAlpha(hollow.pixel(24, 24)), 0);
        QCOMPARE(qAlpha(solid.pixel(24, 24)), 255);
        // The outline is there in both.
        QCOMPARE(qAlpha(hollow.pixel(6, 24)), 255);
        QCOMPARE(qAlpha(solid.pixel(6, 24)), 255);
    }

    void tintedByTheGivenColour() {
        // minus is a bar across the middle: 4 px thick at 48 px with stroke 2.
        const QColor blue(40, 160, 220);
        QImage image = render(Lucide::minus, 48, blue);
        // The middle of the bar is fully covered by an opaque colour, so the match can be exact.
        QCOMPARE(QColor::fromRgba(image.pixel(24, 24)), blue);
        QCOMPARE(qAlpha(image.pixel(24, 8)), 0);

        const QColor faded = toQColor(Theme::ink2);
        image = render(Lucide::minus, 48, faded);
        const QColor got = QColor::fromRgba(image.pixel(24, 24));
        // Premultiplying and dividing back may round, so one level of difference is allowed for a
        // translucent colour.
        QVERIFY(std::abs(got.alpha() - faded.alpha()) <= 1);
        QVERIFY(std::abs(got.red() - 255) <= 1 && std::abs(got.blue() - 255) <= 1);
    }

    // A failed parse is cached like a good one, so a bad document is not parsed again at each
    // paint. The second lookup offers other bytes under the same key, yet must return the same
    // renderer without raising the parse count.
    void brokenDocumentDrawsNothingAndIsKept() {
        const int parses = IconCache::parses();
        const QString key = QStringLiteral("broken-2.0-false");
        QSvgRenderer* r = IconCache::renderer(key, [] { return QByteArray("<svg><path d="); });
        QVERIFY(!r->isValid());
        QCOMPARE(IconCache::renderer(key, [] { return QByteArray(); }), r);
        QCOMPARE(IconCache::parses(), parses + 1);
    }

    void iconWidget() {
        Icon icon(Lucide::check, 13);
        QCOMPARE(icon.sizeHint(), QSize(13, 13));
        QCOMPARE(Icon(Lucide::check).sizeHint(), QSize(15, 15));
        QCOMPARE(Icon(Lucide::check).stroke(), 2.0);
        QCOMPARE(Icon(Lucide::check).filled(), false);

        // Without a colour of its own, an icon takes its container's foreground.
        QWidget container;
        QPalette pal = container.palette();
        pal.setColor(QPalette::WindowText, QColor(250, 10, 10));
        container.setPalette(pal);
        auto* minus = new Icon(Lucide::minus, 48, 2, false, &container);
        // The widget is larger than its icon: 60 less 48 leaves a margin of 6 on each side. The
        // bar runs through (30, 30), while x = 2, probed at the end, falls in the margin.
        minus->resize(60, 60);
        QImage shot = minus->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(QColor::fromRgba(shot.pixel(30, 30)), QColor(250, 10, 10));
        // A colour set on the icon wins over the palette it took its foreground from.
        minus->setColor(QColor(10, 250, 10));
        shot = minus->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(QColor::fromRgba(shot.pixel(30, 30)), QColor(10, 250, 10));
        // Centred: nothing drawn outside its 48 points.
        QVERIFY(QColor::fromRgba(shot.pixel(2, 30)) != QColor(10, 250, 10));
    }

    void screenshotOfAllIcons() {
        LARKSPAN_PICTURES_ONLY();
        QWidget sheet;
        sheet.setAutoFillBackground(true);
        QPalette pal = sheet.palette();
        pal.setColor(QPalette::Window, toQColor(Theme::background));
        pal.setColor(QPalette::WindowText, toQColor(Theme::ink));
        sheet.setPalette(pal);
        auto* grid = new QGridLayout(&sheet);
        grid->setSpacing(10);
        grid->setContentsMargins(16, 16, 16, 16);
        int row = 0, column = 0;
        // Puts an icon above its name in the next cell and starts a new row after eight. Adding
        // the cell to the grid makes the sheet the parent of both widgets, so they are deleted
        // with it.
        auto place = [&](QWidget* icon, const QString& name) {
            auto* label = new QLabel(name);
            label->setFont(Theme::ui(10));
            label->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.62)"));
            auto* cell = new QVBoxLayout;
            cell->addWidget(icon, 0, Qt::AlignHCenter);
            cell->addWidget(label, 0, Qt::AlignHCenter);
            grid->addLayout(cell, row, column);
            if (++column == 8) {
                column = 0;
                ++row;
            }
        };
        for (const Case& c : cases)
            place(new Icon(c.icon, 24), QLatin1String(c.raw));
        place(new Icon(Lucide::play, 24, 2, true), QStringLiteral("play filled"));
        auto* accent = new Icon(Lucide::settings, 24, 1.5);
        accent->setColor(QColor(0xFF, 0x73, 0x61));
        place(accent, QStringLiteral("settings 1.5 accent"));
        place(new Icon(Lucide::check, 13, 2.5), QStringLiteral("check 13 / 2.5"));
        place(new Spinner(24), QStringLiteral("spinner"));
        // The sheet is never shown, so it gets its size here from the layout before it is grabbed.
        sheet.resize(sheet.sizeHint());
        const QPixmap shot = sheet.grab();
        QVERIFY(shot.save(screenshotPath(QStringLiteral("icons.png"))));
    }
};

// Supplies main() with the application object that widgets and pixmaps need. The moc file is
// included after it because a Q_OBJECT class defined in a source file needs its generated code in
// the same unit.
QTEST_MAIN(IconsTest)
#include "tst_icons.moc"
