#pragma once

#include <QList>
#include <QString>
#include <QTextLayout>

// Text with the formats of its stretches, ready for a QTextLayout: styled without ever being
// read as markup, so whatever the text holds is shown as it stands.
struct StyledText {
    QString text;
    QList<QTextLayout::FormatRange> formats;
};
