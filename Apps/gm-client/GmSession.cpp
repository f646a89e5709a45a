/*
 * Sends messages from the caller's thread while a reader thread decodes frames, prints them and
 * queues the log messages. Connect comes first, then StartReader, and Close ends both. WaitForLine
 * takes from the queue that ReadLoop fills through Keep; linesMutex_ guards the queue, and
 * linesChanged_ wakes the waiter for a new line or for the end of the connection.
 */
#include "Apps/gm-client/GmSession.h"

#include <chrono>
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

bool GmSession::Connect(const std::string& host, uint16_t port, double timeoutSeconds,
                        const std::string& token) {
    try {
        stream_ = engine::TcpClient::Connect(host, port, timeoutSeconds);
        return token.empty() || Send(WebGMJson::Token, token);
    } catch (const std::exception& e) {
        std::cerr << "gm-client: cannot " << e.what()
                  << " (no console listens there: is the game running with --gm-port " << port
                  << "? A console serves its first tool only, unless the game runs with --gm-reaccept)\n";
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
    // A thread that has finished stays joinable until Close joins it, and assigning over a
    // joinable std::thread ends the program.
    if (!stream_ || reader_.joinable()) return;
    reader_ = std::thread([this] { ReadLoop(); });
}

void GmSession::ReadLoop() {
    BufferVerify::BufferInfo info;
    std::vector<uint8_t> buf(4096);
    while (!stop_) {
        // The short timeout lets the loop see stop_ within about 0.1 s when the game is silent.
        auto r = stream_->ReadSome(buf.data(), buf.size(), 0.1);
        if (r.status == engine::TcpStream::ReadStatus::Timeout) continue;
        if (r.status != engine::TcpStream::ReadStatus::Data) {
            if (!stop_) std::cerr << "gm-client: the game closed the connection\n";
            MarkClosed();
            return;
        }
        BufferVerify::ReceiveStream(buf.data(), r.bytes, info);
        // One read may bring several frames: after Clear, the call with no new bytes lets data
        // already buffered in info form the next one. A message that fails to parse is reported
        // and the loop goes on.
        while (info.isFull) {
            try {
                WebGMJson j =
                    WebGMJson::FromJson(std::string(info.contentAry.begin(), info.contentAry.end()));
                if (j.msgId == WebGMJson::LogLine) {
                    // "message  \n stack": print the message, then the stack when there is one.
                    std::string text = j.content;
                    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
                    std::cout << text << std::endl;
                    // "hit  \n at f" is kept as "hit", so patterns are not tried on the stack.
                    const size_t sep = j.content.find("  \n");
                    Keep(sep == std::string::npos ? j.content : j.content.substr(0, sep));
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
            MarkClosed();
            return;
        }
    }
}

void GmSession::MarkClosed() {
    {
        // The lock matters although closed_ is atomic: without it the change and the notify could
        // fall between a waiter's check and its sleep, and it would wait until the deadline.
        std::lock_guard lock(linesMutex_);
        closed_ = true;
    }
    linesChanged_.notify_all();
}

void GmSession::Keep(std::string message) {
    {
        std::lock_guard lock(linesMutex_);
        lines_.push_back(std::move(message));
    }
    linesChanged_.notify_all();
}

GmSession::WaitResult GmSession::WaitForLine(const std::function<bool(const std::string&)>& match,
                                             double seconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(seconds));
    std::unique_lock lock(linesMutex_);
    for (;;) {
        // Lines taken here are gone for later waits, and those behind a match stay queued. The
        // queue is tried before closed_ and the deadline, so a line that came earlier counts even
        // with seconds 0.
        while (!lines_.empty()) {
            std::string line = std::move(lines_.front());
            lines_.pop_front();
            if (match(line)) return WaitResult::Matched;
        }
        if (closed_) return WaitResult::Closed;
        if (linesChanged_.wait_until(lock, deadline) == std::cv_status::timeout && lines_.empty())
            return closed_ ? WaitResult::Closed : WaitResult::TimedOut;
    }
}

void GmSession::Close() {
    stop_ = true;
    // The reader uses stream_, so it must end before the stream is closed.
    if (reader_.joinable()) reader_.join();
    if (stream_) stream_->Close();
}
