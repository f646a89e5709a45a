/*
 * Gives screens do-nothing callbacks to override as needed, and sends both closing calls to the
 * manager under the stored name, which must match the one the manager uses.
 */
#include "TessorCode/UI/BaseBasicsUI.h"

#include "Engine/Reflect/Register.h"
#include "TessorCode/UI/UIBasicsMa.h"

namespace Tessor {

bool BaseBasicsUI::OnInit(std::any) { return true; }
void BaseBasicsUI::OnUIRefresh(std::any) {}
void BaseBasicsUI::OnUIClose() {}
void BaseBasicsUI::UIClose() { UIBasicsMa::CloseUI(uiName_); }
void BaseBasicsUI::UIDestroy() { UIBasicsMa::CloseUI(uiName_); }

}  // namespace Tessor

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<Tessor::BaseBasicsUI>("Tessor.BaseBasicsUI").Constructible();
}
