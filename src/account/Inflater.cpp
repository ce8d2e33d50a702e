#include "Inflater.h"

#include <zlib.h>

namespace {

// The most one call of zlib writes: it bounds how far past the allowance the output goes.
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

Inflater::Result Inflater::feed(QByteArrayView input, qint64 room, QByteArray& out) {
    if (m_broken)
        return Result::Broken;
    if (input.isEmpty())
        return Result::Ok;
    m_started = true;
    z_stream_s& z = *m_stream;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    z.avail_in = uInt(input.size());
    const qint64 start = out.size();
    for (;;) {
        if (m_ended) {
            // gzip allows several members in a row; anything else after the end is broken.
            if (z.avail_in == 0)
                return Result::Ok;
            inflateReset(&z);
            m_ended = false;
        }
        const qint64 before = out.size();
        out.resize(before + stepBytes);
        z.next_out = reinterpret_cast<Bytef*>(out.data() + before);
        z.avail_out = uInt(stepBytes);
        const int status = inflate(&z, Z_NO_FLUSH);
        out.resize(out.size() - qint64(z.avail_out));
        if (out.size() - start > room)
            return Result::TooLarge;
        if (status == Z_STREAM_END) {
            m_ended = true;
            continue;
        }
        if (status != Z_OK && status != Z_BUF_ERROR) {
            m_broken = true;
            inflateEnd(&z);
            return Result::Broken;
        }
        // All input taken and all its output written: the rest comes with the next piece.
        if (z.avail_in == 0 && z.avail_out > 0)
            return Result::Ok;
    }
}
