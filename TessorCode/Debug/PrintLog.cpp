/*
 * Hands text unchanged to the engine log, whose listeners receive it too.
 */
#include "TessorCode/Debug/PrintLog.h"

#include "Engine/Core/Log.h"

namespace Tessor {

void EnginePrintLog::WriteLine(const std::string& text) { engine::Log::Info(text); }

}  // namespace Tessor
