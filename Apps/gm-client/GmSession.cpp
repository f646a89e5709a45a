#include "Apps/gm-client/GmSession.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <vector>

#include "Engine/Net/TcpStream.h"
#include "TessorCode/GM/BufferVerify.h"
#include "TessorCode/GM/WebGMJson.h"

using Tessor::BufferVerify;
using Tessor::WebGMJson;

GmSession::~GmSession() { Close(); }

bool GmSession::Connect(const std::string& host, uint16_t port, double timeoutSeconds) {
    try {
        stream_ = engine::TcpClient::Connect(host, port, timeoutSeconds);
        return true;
    } catch (const std::exception& e) {
        std::cerr << "gm-client: cannot connect to " << host << ":" << port << ": " << e.what() << "\n";
        return false;
    }
}

bool GmSession::Send(int msgId, const std::string& content) {
    if (!stream_) return false;
    WebGMJson j;
    j.msgId = msgId;
    j.content = content;
    std::lock_guard lock(writeMutex_);
    if (!stream_->Write(BufferVerify::SendRPC(0, j.ToJson()))) {
        std::cerr << "gm-client: the game closed the connection\n";
        return false;
    }
    return true;
}

void GmSession::StartReader() {
    if (!stream_ || reader_.joinable()) return;
    reader_ = std::thread([this] { ReadLoop(); });
}

void GmSession::ReadLoop() {
    BufferVerify::BufferInfo info;
    std::vector<uint8_t> buf(4096);
    while (!stop_) {
        auto r = stream_->ReadSome(buf.data(), buf.size(), 0.1);
        if (r.status == engine::TcpStream::ReadStatus::Timeout) continue;
        if (r.status != engine::TcpStream::ReadStatus::Data) {
            if (!stop_) std::cerr << "gm-client: the game closed the connection\n";
            closed_ = true;
            return;
        }
        BufferVerify::ReceiveStream(buf.data(), r.bytes, info);
        while (info.isFull) {
            try {
                WebGMJson j =
                    WebGMJson::FromJson(std::string(info.contentAry.begin(), info.contentAry.end()));
                if (j.msgId == WebGMJson::LogLine) {
                    // "message  \n stack": print the message, then the stack when there is one.
                    std::string text = j.content;
                    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
                    std::cout << text << std::endl;
                } else {
                    std::cout << "[" << j.msgId << "] " << j.content << std::endl;
                }
            } catch (const std::exception& e) {
                std::cerr << "gm-client: unreadable message: " << e.what() << "\n";
            }
            info.Clear();
            BufferVerify::ReceiveStream(nullptr, 0, info);
        }
        if (info.isOverflow) {
            std::cerr << "gm-client: the game sent a frame above the size limit; disconnecting\n";
            closed_ = true;
            return;
        }
    }
}

void GmSession::Close() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (stream_) stream_->Close();
}
