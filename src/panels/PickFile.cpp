/*
 * Runs a file dialog filtered by media type and returns one path, or an empty string if nothing
 * was chosen or the dialog was deleted while open. The image patterns come from the formats Qt can
 * read on this machine, the audio patterns from a fixed list.
 */
#include <panels/PickFile.h>

#include <QCoreApplication>
#include <QFileDialog>
#include <QImageReader>
#include <QPointer>
#include <QStringList>

namespace {

QString imageFilter() {
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return QCoreApplication::translate("PickFile", "Images (%1)")
        .arg(patterns.join(QLatin1Char(' ')));
}

QString audioFilter() {
    return QStringLiteral("Audio (*.wav *.mp3 *.ogg *.oga *.opus *.flac *.m4a *.aac *.aif *.aiff)");
}

} // namespace

QString pickFile(MediaType type, QWidget* parent) {
    // On the heap and watched: closing the parent window while the dialog runs deletes it.
    QPointer<QFileDialog> dialog = new QFileDialog(parent ? parent->window() : nullptr);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(type == MediaType::Image ? imageFilter() : audioFilter());
    const int result = dialog->exec();
    if (!dialog)
        return {};
    // Taken before the dialog is deleted on the next line.
    const QStringList files = dialog->selectedFiles();
    delete dialog;
    if (result != QDialog::Accepted || files.isEmpty())
        return {};
    return files.first();
}
