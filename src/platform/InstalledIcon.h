#pragma once

#include <QString>
#include <QStringList>

// The program's icon as a file, where it was installed: what a notification server can show
// even when no icon theme it reads lists the icon (dunst and an install in ~/.local or
// /usr/local, whose hicolor folders hold no index.theme).
class InstalledIcon {
public:
    InstalledIcon() = delete;

    // The side of the picture preferred: large enough for any notification, scaled down there.
    static constexpr int preferredSide = 128;

    // Where installed data is looked for: the share folder beside the running program's own
    // folder (the prefix it was installed into) first, then the user's and the system's data
    // folders.
    static QStringList dataDirs();
    // The file of the hicolor icon `name` in the first of `dataDirs` that has it, the PNG of
    // preferredSide pixels before the scalable SVG; empty when none has either.
    static QString find(const QString& name,
                        const QStringList& dataDirs = InstalledIcon::dataDirs());
};
