/*
 * Checks the design layer's colours, accent, timing curves, fonts and digit layout. Colours are
 * compared after conversion to QColor's 16-bit channels, which explains the odd expected numbers.
 * The accent is set on a root widget and read from widgets below it, with Probe counting the
 * palette changes and paints that this causes. Curves are measured against an independent Bezier
 * solver, and digit cells both by font metrics and by the pixels they leave in an image. Tests
 * that need a certain font family skip themselves when it is not installed.
 */
#include <design/Accent.h>
#include <design/RGBAColor.h>
#include <design/Theme.h>
#include <design/paint/DigitCells.h>

#include <support/Pictures.h>

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <cmath>
#include <limits>

// Lets RGBA travel through QVariant, as test data columns and QFETCH require. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(RGBA)

namespace {

// Counts what the accent mechanism must cause in a view below the root.
class Probe : public QWidget {
public:
    using QWidget::QWidget;
    int paletteChanges = 0;
    int paints = 0;

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::PaletteChange)
            ++paletteChanges;
        QWidget::changeEvent(event);
    }
    // Draws nothing; a paint is only counted.
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// The y of the cubic Bezier timing curve through (0,0), c1, c2, (1,1) at the given x, found
// by bisection on the curve's parameter.
double bezierY(QPointF c1, QPointF c2, double x) {
    // One coordinate of the curve at parameter t. The end points are 0 and 1, so the first term
    // vanishes and the last is plain t³. For easeOut at t = 0.5, x is 0.375 * 0.58 + 0.125 =
    // 0.3425 and y is 0.375 + 0.125 = 0.5.
    auto at = [](double p1, double p2, double t) {
        const double u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    };
    // Bisection works because x grows with t when both control points have x between 0 and 1.
    // Sixty halvings use up the precision of a double.
    double lo = 0, hi = 1;
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        (at(c1.x(), c2.x(), mid) < x ? lo : hi) = mid;
    }
    return at(c1.y(), c2.y(), (lo + hi) / 2);
}

bool haveFamily(const QString& family) {
    return QFontDatabase::families().contains(family);
}

} // namespace

class ThemeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void toQColorClamps_data() {
        QTest::addColumn<RGBA>("colour");
        QTest::addColumn<QRgba64>("expected");
        QTest::newRow("coral") << RGBA::fromRgb(0xFF7361)
                               << QRgba64::fromRgba(0xFF, 0x73, 0x61, 0xFF);
        // Channels scale by 65535: 0.2 gives 13107, 0.4 gives 26214 and 0.6 gives 39321, while the
        // alpha, now above 1, stops at 65535.
        QTest::newRow("alpha above 1") << RGBA(0.2, 0.4, 0.6, 0.8).opacity(2)
                                       << QRgba64::fromRgba64(13107, 26214, 39321, 65535);
        QTest::newRow("mix pushes past white") << RGBA::white().mix(RGBA::black(), 1.5)
                                               << QRgba64::fromRgba64(65535, 65535, 65535, 65535);
        // 0.5 * 65535 is 32767.5 and rounds up to 32768; the other channels land on the nearer
        // limit.
        QTest::newRow("negative") << RGBA(-0.5, 0.5, 2, -1)
                                  << QRgba64::fromRgba64(0, 32768, 65535, 0);
        // Comparisons with NaN are false, so a plain range check would let it through; it has to
        // come out as 0.
        QTest::newRow("nan") << RGBA(std::numeric_limits<double>::quiet_NaN(), 1, 1, 1)
                             << QRgba64::fromRgba64(0, 65535, 65535, 65535);
    }
    void toQColorClamps() {
        QFETCH(RGBA, colour);
        QFETCH(QRgba64, expected);
        const QColor c = toQColor(colour);
        // Qt's float setters answer an out-of-range alpha with an invalid colour, so validity is
        // checked as well as the channels.
        QVERIFY(c.isValid());
        QCOMPARE(c.rgba64(), expected);
    }

    void colourRoundTripIsExact() {
        // An 8-bit channel survives because 65535 = 255 * 257: 0x73 is 115, is stored as 115 * 257
        // = 29555, and 29555 / 65535 is 115 / 255 again. Alpha 0.5 has no exact 16-bit value,
        // hence its tolerance.
        for (quint32 rgb : {0xFF7361u, 0x59CCA6u, 0x000000u, 0xFFFFFFu, 0x123456u}) {
            const RGBA c = RGBA::fromRgb(rgb).opacity(0.5);
            const RGBA back = toRGBA(toQColor(c));
            QCOMPARE(back.r, c.r);
            QCOMPARE(back.g, c.g);
            QCOMPARE(back.b, c.b);
            QVERIFY(std::abs(back.a - 0.5) < 1e-4);
        }
    }

    void accentDefaultsWithoutRoot() {
        // The application palette has a Highlight of its own; it must not leak in as accent.
        QPalette appPalette = QApplication::palette();
        appPalette.setColor(QPalette::Highlight, Qt::blue);
        QApplication::setPalette(appPalette);
        QWidget window;
        Probe child(&window);
        QCOMPARE(accentOf(&child), RGBA(1.0, 115 / 255.0, 97 / 255.0, 1));
        QCOMPARE(accentOf(&window), defaultAccent);
        QWidget other;
        setAccent(&other, RGBA::fromRgb(0x59CCA6)); // another tree's accent stays there
        QCOMPARE(accentOf(&child), defaultAccent);
        // The application palette is shared, so the blue Highlight is taken back before the next
        // test.
        QApplication::setPalette(QPalette());
    }

    void accentTravelsDown() {
        QWidget window;
        auto* middle = new QWidget(&window);
        auto* leaf = new Probe(middle);
        const RGBA mint = RGBA::fromRgb(0x59CCA6);
        setAccent(&window, mint);
        QCOMPARE(accentOf(leaf), mint);
        QCOMPARE(accentOf(middle), mint);
        // A view added later and one moved in from outside read it too.
        auto* late = new Probe(middle);
        QCOMPARE(accentOf(late), mint);
        Probe outsider;
        QCOMPARE(accentOf(&outsider), defaultAccent);
        outsider.setParent(middle);
        QCOMPARE(accentOf(&outsider), mint);
        outsider.setParent(nullptr);
        QCOMPARE(accentOf(&outsider), defaultAccent);
        // A widget below that sets a palette of its own for something else keeps the accent.
        QPalette own = leaf->palette();
        own.setColor(QPalette::Base, Qt::red);
        // This palette was copied while the accent was mint. Turning the root green afterwards
        // shows that the copy does not hold the leaf at the old accent.
        leaf->setPalette(own);
        setAccent(&window, RGBA(0, 1, 0, 1));
        QCOMPARE(accentOf(leaf), RGBA(0, 1, 0, 1));
    }

    void accentChangeRepaintsOnlyOnRealChange() {
        QWidget window;
        window.resize(100, 100);
        // Two levels below the root, so the change has to pass through a widget in between. The
        // window owns both.
        auto* leaf = new Probe(new QWidget(&window));
        leaf->resize(20, 20);
        setAccent(&window, RGBA::fromRgb(0xFF7361));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_VERIFY(leaf->paints > 0);
        // Drains what showing the window left queued, so the counts taken next are a steady
        // baseline.
        QCoreApplication::processEvents();

        const int changes = leaf->paletteChanges;
        const int paints = leaf->paints;
        setAccent(&window, RGBA::fromRgb(0x59CCA6));
        // The palette change arrives within setAccent() and exactly once, while the repaint is
        // only scheduled and has to be waited for.
        QCOMPARE(leaf->paletteChanges, changes + 1);
        QTRY_VERIFY(leaf->paints > paints);

        QCoreApplication::processEvents();
        const int settledChanges = leaf->paletteChanges;
        const int settledPaints = leaf->paints;
        // The same colour again must cause neither event.
        setAccent(&window, RGBA::fromRgb(0x59CCA6));
        QCoreApplication::processEvents();
        QCOMPARE(leaf->paletteChanges, settledChanges);
        QCOMPARE(leaf->paints, settledPaints);
    }

    void accentOutOfRangeIsClamped() {
        QWidget window;
        setAccent(&window, RGBA(1, 0.5, 0, 0.8).opacity(2));
        // The accent comes back at 16-bit precision: 0.5 went in and 32768 / 65535, about
        // 0.5000076, comes out.
        QCOMPARE(accentOf(&window), RGBA(1, 32768 / 65535.0, 0, 1));
    }

    void curves_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPointF>("c1");
        QTest::addColumn<QPointF>("c2");
        QTest::newRow("ease") << "ease" << QPointF(0.22, 1) << QPointF(0.36, 1);
        QTest::newRow("easeInOut") << "easeInOut" << QPointF(0.42, 0) << QPointF(0.58, 1);
        QTest::newRow("easeOut") << "easeOut" << QPointF(0, 0) << QPointF(0.58, 1);
    }
    void curves() {
        QFETCH(QString, name);
        QFETCH(QPointF, c1);
        QFETCH(QPointF, c2);
        // The last branch takes every other name, so a new data row needs a branch of its own
        // here.
        const Animation a = name == QLatin1String("ease")        ? Theme::ease(0.4)
                            : name == QLatin1String("easeInOut") ? Animation::easeInOut(0.4)
                                                                 : Animation::easeOut(0.4);
        QCOMPARE(a.duration, 0.4);
        QCOMPARE(a.progress(0), 0.0);
        QCOMPARE(a.progress(0.4), 1.0);
        // Past its duration the animation holds its end value.
        QCOMPARE(a.progress(5), 1.0);
        double previous = 0;
        for (int i = 1; i < 400; ++i) {
            const double x = i / 400.0;
            // progress() takes elapsed time, not a fraction: at i = 100, x is 0.25 and the time is
            // 0.1 of 0.4.
            const double y = a.progress(x * 0.4);
            // The curve may not fall back, apart from rounding, nor overshoot 1.
            QVERIFY2(y >= previous - 1e-9 && y <= 1.0, qPrintable(QString::number(x)));
            QVERIFY2(
                std::abs(y - bezierY(c1, c2, x)) < 2e-3,
                qPrintable(QStringLiteral("x %1: %2 vs %3").arg(x).arg(y).arg(bezierY(c1, c2, x))));
            previous = y;
        }
    }

    void uiFont() {
        if (!haveFamily(QStringLiteral("Inter")))
            QSKIP("Inter is not installed");
        const QFont f = Theme::ui(13);
        // QFontInfo reports the font that was actually matched, whereas QFont only repeats the
        // request.
        QCOMPARE(QFontInfo(f).family(), QStringLiteral("Inter"));
        QCOMPARE(f.weight(), QFont::Normal);
        QCOMPARE(Theme::ui(15, QFont::DemiBold).weight(), QFont::DemiBold);
        // Sizes are device-independent pixels, fractions included.
        QCOMPARE(QFontInfo(Theme::ui(20)).pixelSize(), 20);
        // Rounding 11.5 to 12 would give 12 / 23, about 0.52, instead of 0.5.
        QCOMPARE(Theme::ui(11.5).pointSizeF() / Theme::ui(23).pointSizeF(), 0.5);
    }

    void digitsFont() {
        if (!haveFamily(QStringLiteral("Dosis")))
            QSKIP("Dosis is not installed");
        const QFont f = Theme::digits(60);
        const QFontInfo info(f);
        QCOMPARE(info.family(), QStringLiteral("Dosis"));
        QCOMPARE(info.styleName(), QStringLiteral("ExtraLight"));
        QCOMPARE(info.pixelSize(), 60);
    }

    void fallbackFamily() {
        QFont f = Theme::ui(13);
        // Looks only at the requested family list, so it holds whether or not the font is
        // installed.
        QVERIFY(f.families().contains(QStringLiteral("DejaVu Sans")));
        QVERIFY(Theme::digits(13).families().contains(QStringLiteral("DejaVu Sans")));
    }

    void digitCells() {
        for (const QFont& font : {Theme::digits(64), Theme::ui(13), Theme::digits(11)}) {
            const double cell = DigitCells::cellWidth(font);
            const QFontMetricsF metrics(font);
            // A cell has to hold the widest digit.
            for (char c = '0'; c <= '9'; ++c)
                QVERIFY(metrics.horizontalAdvance(QLatin1Char(c)) <= cell);
            const double colon = metrics.horizontalAdvance(QLatin1Char(':'));
            // Digits take a full cell and the colon its natural width, so "11:11" is as wide as
            // "88:88" and a running timer does not shift.
            for (const char* text : {"11:11", "00:00", "88:88", "20:00", "01:47"})
                QCOMPARE(DigitCells::width(QString::fromLatin1(text), font), 4 * cell + colon);
        }
    }

    void digitCellsDrawWhereMeasured() {
        // A "1" drawn in cells sits in the middle of its cell, so "11" and "88" cover the
        // same span; the ink of the last digit ends inside the measured width.
        QImage image(400, 120, QImage::Format_ARGB32_Premultiplied);
        const QFont font = Theme::digits(80, QFont::Normal);
        // Draws on a cleared image with the baseline at y = 100 and returns the reported width
        // with the first and last inked columns. Without ink, left stays at the image width and
        // right at -1.
        auto inkSpan = [&](const char* text) {
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setFont(font);
            p.setPen(Qt::white);
            const double drawn = DigitCells::draw(p, QPointF(10, 100), QString::fromLatin1(text));
            p.end();
            int left = image.width(), right = -1;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) > 0) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                    }
            return std::tuple{drawn, left, right};
        };
        const auto [w1, l1, r1] = inkSpan("1");
        const auto [w8, l8, r8] = inkSpan("8");
        QCOMPARE(w1, w8);
        QCOMPARE(w1, DigitCells::cellWidth(font));
        // The digits' shapes differ, so their ink centres need only agree to within a sixth of a
        // cell.
        QVERIFY(std::abs((l1 + r1) / 2.0 - (l8 + r8) / 2.0) < DigitCells::cellWidth(font) / 6);
        // 10 is the x where drawing starts; the extra pixel allows for antialiasing at the edge.
        QVERIFY(r8 <= 10 + w8 + 1);
    }

    void screenshotOfDigits() {
        LARKSPAN_PICTURES_ONLY();
        // The timer face in cells, with the interface font below for comparison.
        QImage image(560, 330, QImage::Format_ARGB32_Premultiplied);
        image.fill(toQColor(Theme::background));
        QPainter p(&image);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setPen(toQColor(Theme::ink));
        p.setFont(Theme::digits(96));
        DigitCells::draw(p, QPointF(20, 100), u"20:00");
        // Starts at the same x as the line above, so the digit columns of both times can be
        // compared by eye.
        DigitCells::draw(p, QPointF(20, 200), u"11:47");
        p.setFont(Theme::digits(28, QFont::Normal));
        DigitCells::draw(p, QPointF(320, 200), u"01:09");
        p.setFont(Theme::ui(13));
        p.drawText(QPointF(20, 250), QStringLiteral("What are you working on?  Inter 13"));
        p.setFont(Theme::ui(11.5, QFont::Medium));
        p.setPen(toQColor(Theme::ink3));
        p.drawText(QPointF(20, 275), QStringLiteral("SESSION NOTE  Inter 11.5 medium"));
        p.setFont(Theme::ui(15, QFont::DemiBold));
        p.setPen(toQColor(RGBA::fromRgb(0xFF7361)));
        p.drawText(QPointF(20, 305), QStringLiteral("Start focus  Inter 15 semibold"));
        p.end();
        // QImage::save() does not create missing directories.
        QDir().mkpath(QStringLiteral("screenshots"));
        QVERIFY(image.save(QStringLiteral("screenshots/digits.png")));
    }
};

// Widgets and palettes need a QApplication, which this macro creates.
QTEST_MAIN(ThemeTest)
#include "tst_theme.moc"
