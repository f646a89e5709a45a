/*
 * Builds outgoing frames and reassembles incoming ones from chunks of any size. ReceiveStream adds
 * each chunk to the caller's BufferInfo and moves on through length, operation and content as
 * enough bytes arrive, so one call may stop at a stage and a later one resume there. Once isFull
 * is set, the caller takes the content and then calls Clear.
 */
#include "TessorCode/GM/BufferVerify.h"

#include <algorithm>

namespace Tessor {

namespace {
uint32_t ReadLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
}  // namespace

std::vector<uint8_t> BufferVerify::SendRPC(uint16_t op, const std::string& json, TextEncoding) {
    const auto n = static_cast<uint32_t>(json.size());
    std::vector<uint8_t> frame;
    frame.reserve(HeadLen + HeadOP + json.size());
    // Low byte first: a length of 300 (0x12C) goes out as 2C 01 00 00. It counts the content only,
    // not the six header bytes.
    for (int i = 0; i < 4; ++i) frame.push_back(static_cast<uint8_t>(n >> (8 * i)));
    frame.push_back(static_cast<uint8_t>(op));
    frame.push_back(static_cast<uint8_t>(op >> 8));
    frame.insert(frame.end(), json.begin(), json.end());
    return frame;
}

BufferVerify::BufferInfo& BufferVerify::ReceiveStream(const uint8_t* received, size_t count,
                                                      BufferInfo& info) {
    if (info.isOverflow) return info;
    if (count > 0) {
        info.receiveAllAry.insert(info.receiveAllAry.end(), received, received + count);
        info.len += static_cast<int>(count);
    }
    if (!info.isHead) {
        if (info.len < HeadLen) return info;
        info.headAry.assign(info.receiveAllAry.begin(), info.receiveAllAry.begin() + HeadLen);
        const uint32_t declared = ReadLe32(info.receiveAllAry.data());
        // Compared while still unsigned, so a length with the top bit set is refused here instead
        // of turning negative in the cast to int below.
        if (declared > static_cast<uint32_t>(BufferLen)) {
            // Refuse to buffer a frame we would never accept.
            info.isOverflow = true;
            info.contentLen = 0;
            info.receiveAllAry.clear();
            info.receiveAllAry.shrink_to_fit();
            info.len = 0;
            return info;
        }
        info.contentLen = static_cast<int>(declared);
        info.packageLen = info.contentLen + HeadLen + HeadOP;
        info.isHead = true;
    }
    if (!info.isOP) {
        if (info.len < HeadLen + HeadOP) return info;
        info.opAry.assign(info.receiveAllAry.begin() + HeadLen,
                          info.receiveAllAry.begin() + HeadLen + HeadOP);
        info.isOP = true;
    }
    if (info.len >= HeadLen + HeadOP + info.contentLen) {
        auto begin = info.receiveAllAry.begin() + HeadLen + HeadOP;
        info.contentAry.assign(begin, begin + info.contentLen);
        info.isContent = true;
        info.isFull = true;
    }
    return info;
}

void BufferVerify::BufferInfo::Clear() {
    isFull = false;
    isHead = false;
    isContent = false;
    // packageLen is 0 until a length has been accepted, so an early call drops nothing; the min
    // keeps the erase within the buffer.
    const auto drop = std::min(static_cast<size_t>(packageLen), receiveAllAry.size());
    receiveAllAry.erase(receiveAllAry.begin(), receiveAllAry.begin() + static_cast<std::ptrdiff_t>(drop));
    packageLen = 0;
    len = static_cast<int>(receiveAllAry.size());
}

void BufferVerify::BufferInfo::Reset() { *this = BufferInfo(); }

}  // namespace Tessor
