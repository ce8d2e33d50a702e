#pragma once

#include <QByteArray>

#include <memory>

struct z_stream_s;

// Undoes a "gzip" or "deflate" content encoding as the pieces of an answer arrive, a bounded
// amount at a time and no more than it is allowed: a few kilobytes of a compressed answer can
// stand for gigabytes.
class Inflater {
public:
    enum class Result { Ok, TooLarge, Broken };

    Inflater();
    ~Inflater();
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // The next piece of the stream, once what came before is decoded (nothing is pending).
    void feed(QByteArray input);
    // Appends at most `most` bytes of what the stream decodes to to `out`, into the room its
    // capacity has (it grows only when that is too small); TooLarge once that comes to more
    // than `room` bytes, Broken for a stream that does not decode.
    Result decode(qint64 most, qint64 room, QByteArray& out);
    // Whether some of what was fed is still to be decoded.
    bool pending() const;
    // Whether the stream has come to its end, or never began: one cut short is broken.
    bool complete() const { return m_ended || !m_started; }

private:
    std::unique_ptr<z_stream_s> m_stream;
    QByteArray m_input;
    bool m_started = false;
    bool m_ended = false;
    bool m_broken = false;
    // zlib filled all the room it was given, so it may hold more output.
    bool m_full = false;
};
