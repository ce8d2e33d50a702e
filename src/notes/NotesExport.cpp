#include <notes/NotesExport.h>

#include <core/AtomicFile.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>

namespace {

// The folder the last export went to, while the program runs.
QString& lastFolder() {
    static QString folder;
    return folder;
}

} // namespace

namespace NotesExport {

QString askForPath(QWidget* parent) {
    // Owned by the window, which may close while the dialog runs its own event loop: the
    // guard tells.
    const QPointer<QFileDialog> dialog = new QFileDialog(parent ? parent->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // Markdown where the system knows the type, else plain text.
    const bool markdown =
        QMimeDatabase().mimeTypeForName(QStringLiteral("text/markdown")).isValid();
    dialog->setMimeTypeFilters(
        {markdown ? QStringLiteral("text/markdown") : QStringLiteral("text/plain")});
    dialog->setDefaultSuffix(QStringLiteral("md"));
    // Where the last export went, else home: never the folder the program happens to run in.
    const QString& last = lastFolder();
    dialog->setDirectory(!last.isEmpty() && QDir(last).exists() ? last : QDir::homePath());
    dialog->selectFile(QString::fromUtf16(proposedName));
    const int result = dialog->exec();
    if (!dialog)
        return QString();
    const QStringList files = dialog->selectedFiles();
    delete dialog;
    if (result != QDialog::Accepted || files.isEmpty())
        return QString();
    return files.first();
}

bool save(QWidget* parent, const QString& text, const Chooser& chooser) {
    const QByteArray bytes = text.toUtf8();
    const QString path = chooser(parent);
    if (path.isEmpty())
        return false;
    lastFolder() = QFileInfo(path).absolutePath();
    // A document of the user's, readable like any other file they save.
    constexpr QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadGroup | QFileDevice::ReadOther;
    return AtomicFile::write(path, bytes, mode);
}

} // namespace NotesExport
