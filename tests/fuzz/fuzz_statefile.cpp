// Reads any bytes as a state file. Whatever reads must write back and read again as the same
// data, and a second write must give the same bytes: a save never changes what was saved.
#include <core/ModelJson.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto saved = ModelJson::readState(text);
    if (!saved)
        return 0;
    const auto write = [](const ModelJson::Saved& s) {
        return ModelJson::writeState(s.settings, s.timer, s.notes, s.tasks, s.log);
    };
    // JSON holds no number the writer refuses, so whatever reads must write.
    const auto written = write(*saved);
    if (!written)
        std::abort();
    const auto again = ModelJson::readState(*written);
    if (!again || !(*again == *saved))
        std::abort();
    if (write(*again) != written)
        std::abort();
    return 0;
}
