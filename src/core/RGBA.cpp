/*
 * Reads colours from hex text and blends two colours. fromHex() trims the text, folds its six
 * places into one number and leaves the split into channels to fromRgb().
 */
#include <core/RGBA.h>

namespace {

bool isHorizontalBlank(QChar c) {
    // A tab is a control character, not a space separator, so it needs its own test.
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

std::optional<RGBA> RGBA::fromHex(const QString& text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && isHorizontalBlank(text[begin]))
        ++begin;
    while (end > begin && isHorizontalBlank(text[end - 1]))
        --end;
    QStringView s = QStringView(text).mid(begin, end - begin);
    if (s.startsWith(QLatin1Char('#')))
        s = s.mid(1);
    // The length check also keeps s[0] and the fixed loop to 6 within the text.
    if (s.size() != 6)
        return std::nullopt;
    // The first place may hold a sign, as an unsigned base-16 reading allows: "+" is ignored,
    // "-" only when the value is zero.
    bool negative = false;
    qsizetype first = 0;
    if (s[0] == QLatin1Char('+') || s[0] == QLatin1Char('-')) {
        negative = s[0] == QLatin1Char('-');
        first = 1;
    }
    quint32 value = 0;
    for (qsizetype i = first; i < 6; ++i) {
        const int d = hexDigit(s[i]);
        if (d < 0)
            return std::nullopt;
        value = value * 16 + quint32(d);
    }
    // "-00000" gives black, "-00001" gives nothing.
    if (negative && value != 0)
        return std::nullopt;
    return fromRgb(value);
}

RGBA RGBA::mix(const RGBA& y, double t) const {
    const double alpha = t * a + (1 - t) * y.a;
    // Zero would divide by zero below; the negated test also catches NaN.
    if (!(alpha > 0))
        return clear();
    // Weights each channel by its alpha, then divides by the blended alpha: opaque red mixed half
    // with clear keeps red 1 at alpha 0.5.
    auto channel = [&](double xc, double yc) { return (t * xc * a + (1 - t) * yc * y.a) / alpha; };
    return {channel(r, y.r), channel(g, y.g), channel(b, y.b), alpha};
}
