#pragma once

#include <QString>

#include <functional>

class QWidget;

// The kinds of media file the settings take.
enum class MediaType { Image, Audio };

// Asks the user for one existing file of the type, in a dialog modal to `parent`'s window;
// empty when the user cancelled. The event loop keeps turning while the dialog is open, so
// the caller may be gone when this returns: callers check before they go on.
QString pickFile(MediaType type, QWidget* parent);

// How the settings ask for a file; tests answer without a dialog.
using FilePicker = std::function<QString(MediaType, QWidget* parent)>;
