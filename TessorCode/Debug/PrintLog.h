#pragma once
// A one-operation text sink.
#include <string>

namespace Tessor {

// A one-operation text sink.
class PrintLog {
public:
    virtual ~PrintLog() = default;
    virtual void WriteLine(const std::string& text) = 0;
};

// Writes each text to the engine's log as an information line.
class EnginePrintLog : public PrintLog {
public:
    void WriteLine(const std::string& text) override;
};

}  // namespace Tessor
