#pragma once

#include <core/SoundOutput.h>

#include <QStringList>

// Records what would have played; a file listed in `broken` fails, at once or later.
class FakeSoundOutput : public SoundOutput {
public:
    QStringList played; // "wav:<bytes>" or "file:<path>"
    bool failFiles = false;
    bool failLater = false;
    std::function<void()> pendingFailure;

    void playWav(const QByteArray& wav) override {
        pendingFailure = {};
        played << QStringLiteral("wav:%1").arg(wav.size());
    }
    void playFile(const QString& path, std::function<void()> onFailure) override {
        pendingFailure = {};
        played << QStringLiteral("file:") + path;
        if (failFiles && !failLater)
            onFailure();
        else if (failFiles)
            pendingFailure = onFailure;
    }
};
