#pragma once
// Event types of the GM console: received messages travel under WebGMJsonArgs's
// id with the WebGMJson as payload.
#include "TessorCode/Events/BaseEventArgs.h"

namespace Tessor {

class WebGMJsonArgs : public EventArgs<WebGMJsonArgs> {};
class WebGMEditorArgs : public EventArgs<WebGMEditorArgs> {};

}  // namespace Tessor
