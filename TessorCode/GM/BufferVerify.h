#pragma once
// Framing of the GM console's byte stream. A frame is a 4-byte little-endian
// content length N, a 2-byte little-endian operation, then N bytes of content.
// Shared by the game's console and the desktop client.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Tessor {

// Encodings the console knows; wire content is always UTF-8.
enum class TextEncoding { UTF8 };

// Frames and unframes the GM console's byte stream.
class BufferVerify {
public:
    static constexpr int HeadLen = 4;
    static constexpr int HeadOP = 2;
    static constexpr int BufferLen = 0x7FFFFF;

    // Receive state of one connection.
    class BufferInfo {
    public:
        std::vector<uint8_t> receiveAllAry;
        int len = 0;
        bool isHead = false;
        std::vector<uint8_t> headAry;
        int contentLen = 0;
        int packageLen = 0;
        bool isOP = false;
        std::vector<uint8_t> opAry;
        bool isContent = false;
        bool isFull = false;
        std::vector<uint8_t> contentAry;
        // The current frame declared more than BufferLen bytes of content: nothing
        // more is buffered; the owner should drop the connection.
        bool isOverflow = false;

        // Drops the completed frame; bytes after it stay for the next call.
        void Clear();
        // Back to a fresh state (a new connection).
        void Reset();
    };

    // The complete frame for `json`.
    static std::vector<uint8_t> SendRPC(uint16_t op, const std::string& json,
                                        TextEncoding encoding = TextEncoding::UTF8);
    // Appends `received` to `info` and advances it; at most one frame completes
    // per call (check info.isFull).
    static BufferInfo& ReceiveStream(const uint8_t* received, size_t count, BufferInfo& info);
    static BufferInfo& ReceiveStream(const std::vector<uint8_t>& received, BufferInfo& info) {
        return ReceiveStream(received.data(), received.size(), info);
    }
};

}  // namespace Tessor
