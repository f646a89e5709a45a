// The leak checker ignores what Mesa keeps until exit (see the header).
#include "Engine/Platform/MesaLeakSuppressions.h"
