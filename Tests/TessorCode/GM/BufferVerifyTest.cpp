/*
 * Checks the framing of GM messages on a byte stream and the JSON text they carry. SendRPC builds
 * a frame; ReceiveStream collects bytes in a BufferInfo across reads and sets isFull once one
 * frame is complete. The caller then takes the content, calls Clear, which keeps the bytes that
 * follow, and calls ReceiveStream again to have those examined. A length above the limit marks the
 * BufferInfo as overflowed, and later bytes are not stored.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TessorCode/GM/BufferVerify.h"
#include "TessorCode/GM/WebGMJson.h"

using Tessor::BufferVerify;

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> b) {
    std::vector<uint8_t> v;
    for (int x : b) v.push_back(static_cast<uint8_t>(x));
    return v;
}

std::string Content(const BufferVerify::BufferInfo& info) {
    return std::string(info.contentAry.begin(), info.contentAry.end());
}

}  // namespace

TEST(BufferVerifyTest, FrameIsLengthOperationAndContentLittleEndian) {
    const std::string content = "0123456789abcdefg";  // 17 bytes
    const auto frame = BufferVerify::SendRPC(1, content);
    // Four bytes of length and two of operation precede the content: 6 + 17 = 23. The length field
    // counts the content alone, hence 0x11.
    ASSERT_EQ(frame.size(), 23u);
    EXPECT_EQ(std::vector<uint8_t>(frame.begin(), frame.begin() + 6), Bytes({0x11, 0, 0, 0, 0x01, 0}));
    EXPECT_EQ(std::string(frame.begin() + 6, frame.end()), content);

    // Every non-zero byte of the length differs, and so do the two of the operation, so a swapped
    // byte order would show.
    const auto big = BufferVerify::SendRPC(0x0302, std::string(0x010203, 'x'));
    EXPECT_EQ(std::vector<uint8_t>(big.begin(), big.begin() + 6), Bytes({0x03, 0x02, 0x01, 0, 0x02, 0x03}));
}

TEST(BufferVerifyTest, HandMadeFrameOverThreeReadsIsDeliveredOnceAfterTheThird) {
    // {"msgId":5} framed by hand: length 11, operation 7.
    std::vector<uint8_t> wire = Bytes({0x0B, 0x00, 0x00, 0x00, 0x07, 0x00});
    const std::string json = R"({"msgId":5})";
    wire.insert(wire.end(), json.begin(), json.end());

    BufferVerify::BufferInfo info;
    // Two bytes are less than the length field. The next three make five, which completes the
    // length but holds only half of the operation; the packet length is then 11 + 6 = 17.
    BufferVerify::ReceiveStream(wire.data(), 2, info);
    EXPECT_FALSE(info.isHead);
    EXPECT_FALSE(info.isFull);
    BufferVerify::ReceiveStream(wire.data() + 2, 3, info);
    EXPECT_TRUE(info.isHead);
    EXPECT_EQ(info.contentLen, 11);
    EXPECT_EQ(info.packageLen, 17);
    EXPECT_FALSE(info.isOP);
    EXPECT_FALSE(info.isFull);
    BufferVerify::ReceiveStream(wire.data() + 5, wire.size() - 5, info);
    ASSERT_TRUE(info.isFull);
    EXPECT_TRUE(info.isContent);
    EXPECT_EQ(info.opAry, Bytes({0x07, 0x00}));
    EXPECT_EQ(Content(info), json);
    EXPECT_EQ(Tessor::WebGMJson::FromJson(Content(info)).msgId, 5);
    info.Clear();
    EXPECT_FALSE(info.isFull);
    EXPECT_EQ(info.len, 0);
    EXPECT_TRUE(info.isOP);  // kept: later operation fields are not read again
}

TEST(BufferVerifyTest, TwoFramesInOneReadSecondWaitsForTheNextRead) {
    auto a = BufferVerify::SendRPC(1, "first");
    auto b = BufferVerify::SendRPC(1, "second!");
    std::vector<uint8_t> both = a;
    both.insert(both.end(), b.begin(), b.end());

    BufferVerify::BufferInfo info;
    BufferVerify::ReceiveStream(both, info);
    ASSERT_TRUE(info.isFull);
    EXPECT_EQ(Content(info), "first");
    info.Clear();
    // Clear removes the first frame and keeps the 13 bytes of the second (6 + 7), but does not
    // examine them. That is why an empty read is needed before isFull is set.
    EXPECT_EQ(info.len, static_cast<int>(b.size()));
    EXPECT_FALSE(info.isFull);
    BufferVerify::ReceiveStream(std::vector<uint8_t>{}, info);
    ASSERT_TRUE(info.isFull);
    EXPECT_EQ(Content(info), "second!");
    info.Clear();
    EXPECT_EQ(info.len, 0);
}

TEST(BufferVerifyTest, EveryCutOfAStreamDeliversTheSameFrames) {
    std::vector<uint8_t> wire;
    // Covers an empty frame, a length that needs two bytes (300) and a character of several bytes
    // that a cut can split.
    const std::vector<std::string> contents = {"", "a", std::string(300, 'z'), "\xE4\xB8\xAD"};
    for (const auto& c : contents) {
        auto f = BufferVerify::SendRPC(1, c);
        wire.insert(wire.end(), f.begin(), f.end());
    }
    for (size_t chunk = 1; chunk <= wire.size(); chunk += 7) {
        BufferVerify::BufferInfo info;
        std::vector<std::string> got;
        for (size_t off = 0; off < wire.size(); off += chunk) {
            BufferVerify::ReceiveStream(wire.data() + off, std::min(chunk, wire.size() - off), info);
            // One chunk may complete several frames, and each call reports one at most, so empty
            // reads go on until no full frame is left.
            while (info.isFull) {
                got.push_back(Content(info));
                info.Clear();
                BufferVerify::ReceiveStream(nullptr, 0, info);
            }
        }
        EXPECT_EQ(got, contents) << "chunk " << chunk;
        EXPECT_EQ(info.len, 0);
    }
}

TEST(BufferVerifyTest, LengthAboveBufferLenIsRefusedWithoutBuffering) {
    BufferVerify::BufferInfo info;
    auto head = Bytes({0x00, 0x00, 0x80, 0x00, 0x01, 0x00});  // 0x800000 = BufferLen + 1
    BufferVerify::ReceiveStream(head, info);
    EXPECT_TRUE(info.isOverflow);
    EXPECT_FALSE(info.isFull);
    // Data arriving after the refusal is dropped, so a sender cannot make the buffer grow by
    // claiming a huge length.
    std::vector<uint8_t> more(100000, 0x41);
    BufferVerify::ReceiveStream(more, info);
    EXPECT_EQ(info.len, 0);
    EXPECT_TRUE(info.receiveAllAry.empty());

    BufferVerify::BufferInfo ok;
    // The limit itself is accepted: 0x7FFFFF equals BufferLen, one less than the refused length.
    BufferVerify::ReceiveStream(Bytes({0xFF, 0xFF, 0x7F, 0x00, 0x01, 0x00}), ok);  // exactly BufferLen
    EXPECT_FALSE(ok.isOverflow);
    EXPECT_EQ(ok.contentLen, BufferVerify::BufferLen);
}

TEST(WebGMJsonTest, MembersInOrderAndDefaultsForMissingOnes) {
    Tessor::WebGMJson j;
    j.msgId = 1000;
    j.content = "行\n";
    // The newline is escaped while the Chinese character stays as UTF-8, and unset members are
    // still written as empty strings.
    EXPECT_EQ(j.ToJson(), "{\"msgId\":1000,\"content\":\"行\\n\",\"ip\":\"\",\"port\":\"\"}");

    auto parsed = Tessor::WebGMJson::FromJson(R"({"content":"speed=5"})");
    EXPECT_EQ(parsed.msgId, 0);
    EXPECT_EQ(parsed.content, "speed=5");
    EXPECT_EQ(parsed.ip, "");

    // Invalid UTF-8 is replaced, not refused.
    auto bad = Tessor::WebGMJson::FromJson("{\"msgId\":5,\"content\":\"a\xFF\"}");
    EXPECT_EQ(bad.content, "a\xEF\xBF\xBD");

    // Broken syntax, a value that is not an object, a member of the wrong type and empty text all
    // end in the same exception type.
    for (const char* text : {"not json", "[1,2]", R"({"msgId":"x"})", ""})
        EXPECT_THROW(Tessor::WebGMJson::FromJson(text), std::invalid_argument) << text;
}
