#pragma once
#include "TessorCode/UI/Language.h"
