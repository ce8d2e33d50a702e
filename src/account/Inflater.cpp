#include <account/Inflater.h>

#include <zlib.h>

#include <algorithm>

namespace {

// The most one call of zlib writes.
constexpr qint64 stepBytes = 64 * 1024;

} // namespace

Inflater::Inflater() : m_stream(std::make_unique<z_stream_s>()) {
    // 15 window bits, and 32 more to read either a gzip or a zlib header: servers send both
    // for "deflate".
    m_broken = inflateInit2(m_stream.get(), 15 + 32) != Z_OK;
}

Inflater::~Inflater() {
    if (!m_broken)
        inflateEnd(m_stream.get());
}

void Inflater::feed(QByteArray input) {
    if (input.isEmpty())
        return;
    m_started = true;
    m_input = std::move(input);
    m_stream->next_in = reinterpret_cast<Bytef*>(m_input.data());
    m_stream->avail_in = uInt(m_input.size());
}

bool Inflater::pending() const {
    return !m_broken && (m_full || m_stream->avail_in > 0);
}

Inflater::Result Inflater::decode(qint64 most, qint64 room, QByteArray& out) {
    if (m_broken)
        return Result::Broken;
    z_stream_s& z = *m_stream;
    const qint64 start = out.size();
    // Nothing is reserved here: what `out` holds is all that stays, and a caller taking an
    // answer in many small pieces would otherwise keep a reservation for every one.
    while (pending() && out.size() - start < most) {
        if (m_ended) {
            // gzip allows several members in a row; anything else after the end is broken.
            inflateReset(&z);
            m_ended = false;
        }
        const qint64 before = out.size();
        const qint64 step = std::min(stepBytes, most - (before - start));
        out.resize(before + step);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + before);
        z.avail_out = uInt(step);
        const int status = inflate(&z, Z_NO_FLUSH);
        out.resize(out.size() - qint64(z.avail_out));
        m_full = z.avail_out == 0;
        if (out.size() - start > room)
            return Result::TooLarge;
        if (status == Z_STREAM_END) {
            m_ended = true;
            m_full = false;
        } else if (status != Z_OK && !(status == Z_BUF_ERROR && !pending())) {
            // An error, or no progress with input and room to spare.
            m_broken = true;
            inflateEnd(&z);
            return Result::Broken;
        }
    }
    return Result::Ok;
}
