#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

struct z_stream_s;

// Undoes a "gzip" or "deflate" content encoding as the pieces of an answer arrive, making no
// more of them than it is allowed: a few kilobytes of a compressed answer can stand for
// gigabytes.
class Inflater {
public:
    enum class Result { Ok, TooLarge, Broken };

    Inflater();
    ~Inflater();
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Appends what `input` decodes to, after what came before, to `out`; TooLarge as soon as
    // that comes to more than `room` bytes, Broken for input that does not decode.
    Result feed(QByteArrayView input, qint64 room, QByteArray& out);
    // Whether the stream has come to its end, or never began: one cut short is broken.
    bool complete() const { return m_ended || !m_started; }

private:
    std::unique_ptr<z_stream_s> m_stream;
    bool m_started = false;
    bool m_ended = false;
    bool m_broken = false;
};
