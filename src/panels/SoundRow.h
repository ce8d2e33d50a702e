#pragma once

#include <panels/PickFile.h>

#include <core/BlobKey.h>
#include <core/Chime.h>
#include <design/kit/PanelRow.h>

#include <functional>

class PanelAct;
class PanelButton;

// A phase-end chime: preview it, upload a sound file of the user's (or replace it), and go
// back to the built-in tone. The settings flag is the caller's: the row reports the new value
// after the file was written or removed.
class SoundRow : public PanelRow {
    Q_OBJECT
public:
    SoundRow(const QString& label, BlobKey blob, Chime::Kind kind, bool hasCustom, bool first,
             std::function<void(bool)> onChange, FilePicker picker, QWidget* parent = nullptr);

    bool hasCustom() const { return m_hasCustom; }
    void setHasCustom(bool hasCustom);

    PanelAct* previewAct() const { return m_preview; }
    PanelButton* uploadButton() const { return m_upload; }
    PanelAct* resetAct() const { return m_reset; }

private:
    void showValue();
    void upload();
    void report(bool hasCustom);

    BlobKey m_blob;
    Chime::Kind m_kind;
    bool m_hasCustom;
    std::function<void(bool)> m_onChange;
    FilePicker m_picker;
    PanelAct* m_preview;
    PanelButton* m_upload;
    PanelAct* m_reset;
};
