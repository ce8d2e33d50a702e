#pragma once

#include <QtGlobal>

#if defined(__SANITIZE_ADDRESS__)
#define LARKSPAN_HEAP_FROM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LARKSPAN_HEAP_FROM_ASAN 1
#endif
#endif

#ifdef LARKSPAN_HEAP_FROM_ASAN
#include <cstddef>
// From the sanitizer's run-time library; GCC installs no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

// The bytes the process's allocator has handed out and not had back, on every thread: what
// was asked for, whether or not it was ever touched.
inline qint64 heapInUse() {
#ifdef LARKSPAN_HEAP_FROM_ASAN
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#endif
}
