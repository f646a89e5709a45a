#pragma once
#include "TessorCode/UI/UILayer.h"
