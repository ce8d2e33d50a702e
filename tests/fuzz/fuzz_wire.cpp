// Reads any bytes as each record the service sends or receives. Whatever reads must write
// back and read again as the same record.
#include <account/WireJson.h>
#include <core/ModelJson.h>

#include <cstdint>
#include <cstdlib>

namespace {

template <typename Decode> void roundTrip(const QJsonValue& value, Decode decode) {
    const auto record = decode(value);
    if (!record)
        return;
    // JSON holds no number the writer refuses, so whatever reads must write.
    const auto text = ModelJson::write(WireJson::encode(*record));
    if (!text)
        std::abort();
    const auto again = ModelJson::read(*text);
    if (!again || !(decode(*again) == record))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto value = ModelJson::read(text);
    if (!value)
        return 0;
    roundTrip(*value, WireJson::decodeSyncPull);
    roundTrip(*value, WireJson::decodeSyncPush);
    roundTrip(*value, WireJson::decodeAiChanges);
    roundTrip(*value, WireJson::decodeUser);
    roundTrip(*value, WireJson::decodeAssistant);
    // Read-only records: they must read without harm.
    WireJson::decodeAssistants(*value);
    WireJson::decodeSessionEnvelope(*value);
    WireJson::decodeOk(*value);
    if (value->isObject()) {
        const QJsonObject o = value->toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            roundTrip(it.value(), WireJson::decodeAiTaskChange);
            roundTrip(it.value(), WireJson::decodeNoteChange);
        }
    }
    return 0;
}
