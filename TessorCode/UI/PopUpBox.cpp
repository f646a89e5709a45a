/*
 * Logs debug messages through a service created on first use; installing null makes the next I()
 * create the logging default again.
 */
#include "TessorCode/UI/PopUpBox.h"

#include "Engine/Core/Log.h"

namespace Tessor {

void PopUpBox::Box(const std::string& msg) { engine::Log::Info(msg); }
void PopUpBox::PopBox(const std::string& msg) { engine::Log::Info(msg); }

IDebugPop& IPopUpBoxMa::I() {
    if (!service_) service_ = std::make_shared<PopUpBox>();
    return *service_;
}

void IPopUpBoxMa::SetIPopUpBox(std::shared_ptr<IDebugPop> i) { service_ = std::move(i); }

}  // namespace Tessor
