// The GM console's receive path: bytes split into reads of varying size, framed,
// and each complete frame's content parsed as a message.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "Engine/Core/Log.h"
#include "TessorCode/GM/BufferVerify.h"
#include "TessorCode/GM/WebGMJson.h"

using Tessor::BufferVerify;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetConsoleOutput(false);
    BufferVerify::BufferInfo info;
    size_t pos = 0;
    while (pos < size) {
        // The first byte of each read chooses its length, as a socket would split the stream.
        size_t chunk = 1 + data[pos] % 64;
        ++pos;
        if (chunk > size - pos) chunk = size - pos;
        BufferVerify::ReceiveStream(data + pos, chunk, info);
        pos += chunk;
        for (int frames = 0; info.isFull && frames < 1000; ++frames) {
            std::string text(info.contentAry.begin(), info.contentAry.end());
            try {
                (void)Tessor::WebGMJson::FromJson(text);
            } catch (const std::invalid_argument&) {
            }
            info.Clear();
            BufferVerify::ReceiveStream(nullptr, 0, info);
        }
        if (info.isOverflow) info.Reset();
    }
    return 0;
}
