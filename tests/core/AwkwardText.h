#pragma once

#include <QString>
#include <QTest>

// Rows of a "text" column with text that a JSON writer can get wrong: escapes, control
// characters, separators, characters outside the basic plane, and lone UTF-16 surrogates,
// which have no UTF-8 form and must travel as \u escapes.
inline void addAwkwardTextRows() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("escapes") << QStringLiteral("quote \" backslash \\ slash / tab\t nl\n cr\r");
    QTest::newRow("controls") << QString::fromUtf16(u"nul\u0000 bell\u0007 esc\u001b del\u007f");
    QTest::newRow("line separators") << QString::fromUtf16(u"a\u2028b\u2029c");
    QTest::newRow("emoji and accents") << QString::fromUtf16(u"ünï 🍅 👩‍💻");
    QTest::newRow("byte order mark") << QString::fromUtf16(u"\ufeffx\uffff");
    QTest::newRow("lone high") << QString(QChar(0xD800));
    QTest::newRow("lone low in text") << QStringLiteral("a") + QChar(0xDC00) + QStringLiteral("b");
    QTest::newRow("reversed pair") << QString(QChar(0xDC00)) + QChar(0xD800);
    QTest::newRow("high before emoji") << QString(QChar(0xDBFF)) + QString::fromUtf16(u"🍅\"");
    QTest::newRow("high at end") << QStringLiteral("x") + QChar(0xD83C);
}
