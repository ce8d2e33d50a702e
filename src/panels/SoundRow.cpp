/*
 * Lays out a preview, an upload and a reset button for one stored sound and keeps the caption, the
 * button names and the reset button's visibility in line with a single flag. Upload and reset
 * change the stored blob first and then call report(); neither touches the flag. The look changes
 * only when setHasCustom() brings a different value, which passes through showValue().
 */
#include <panels/SoundRow.h>

#include <design/kit/PanelAct.h>
#include <design/kit/PanelButton.h>
#include <design/kit/PanelText.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPointer>

namespace {
QString captionFor(bool hasCustom) {
    return hasCustom ? QCoreApplication::translate("SoundRow", "Plays your own sound.")
                     : QCoreApplication::translate("SoundRow",
                                                   "Plays the built-in soft tone, three times.");
}
} // namespace

SoundRow::SoundRow(const QString& label, BlobKey blob, Chime::Kind kind, bool hasCustom, bool first,
                   std::function<void(bool)> onChange, FilePicker picker, QWidget* parent)
    : PanelRow(label, captionFor(hasCustom), first, new QWidget, parent), m_blob(blob),
      m_kind(kind), m_hasCustom(hasCustom), m_onChange(std::move(onChange)),
      m_picker(std::move(picker)) {
    // This is the plain QWidget handed to PanelRow above; it becomes the container of the three
    // buttons.
    QWidget* actions = trailing();
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const QString lower = label.toLower();

    PanelAct::Fields preview;
    preview.icon = Lucide::play;
    preview.name = tr("Preview ") + lower;
    preview.size = 11;
    preview.stroke = 0;
    preview.filled = true;
    // Both members are read at the click, so the preview follows a later setHasCustom() without a
    // new button.
    preview.action = [this] { Chime::play(m_kind, m_hasCustom); };
    m_preview = new PanelAct(preview, actions);

    PanelButton::Fields upload;
    upload.icon = Lucide::upload;
    upload.iconSize = 12;
    upload.small = true;
    upload.action = [this] { this->upload(); };
    m_upload = new PanelButton(upload, actions);

    PanelAct::Fields reset;
    reset.icon = Lucide::rotateCcw;
    reset.name = tr("Reset ") + lower + tr(" to default");
    reset.size = 12;
    reset.action = [this] {
        blobDelete(m_blob);
        report(false);
    };
    m_reset = new PanelAct(reset, actions);

    row->addWidget(m_preview);
    row->addWidget(m_upload);
    row->addWidget(m_reset);
    // Comes last because it dereferences the upload and reset buttons made above.
    showValue();
}

void SoundRow::setHasCustom(bool hasCustom) {
    if (hasCustom == m_hasCustom)
        return;
    m_hasCustom = hasCustom;
    showValue();
}

void SoundRow::showValue() {
    captionText()->setText(captionFor(m_hasCustom));
    const QString title = m_hasCustom ? tr("Replace") : tr("Upload");
    m_upload->setTitle(title);
    // Three rows show the same button: its name says which file it picks.
    m_upload->setAccessibleName(title + QLatin1Char(' ') + labelText()->text().toLower());
    m_reset->setVisible(m_hasCustom);
}

void SoundRow::upload() {
    if (!m_picker)
        return;
    // Becomes null if the row is destroyed during the picker call, which a plain this pointer
    // could not show.
    const QPointer<SoundRow> self(this);
    const FilePicker picker = m_picker; // a copy: the row may be deleted while it runs
    const QString file = picker(MediaType::Audio, this);
    // The dialog let the event loop run: the row may have gone with its panel.
    if (!self || file.isEmpty())
        return;
    // A failed store reports nothing, so the caller's flag stays as it was.
    if (blobPut(m_blob, file))
        report(true);
}

void SoundRow::report(bool hasCustom) {
    if (m_onChange) {
        // The callback may delete this row and m_onChange with it; the local copy keeps the
        // running function alive, and no member is used after the call.
        const std::function<void(bool)> change = m_onChange;
        change(hasCustom);
    }
}
