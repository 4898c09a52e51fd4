// The DirectX version check of start-up: the setup library's answer into dxVersion and
// dxRevision, a box when the library is missing, and GDI only (dxFlag -1) with a box when
// DirectX is missing or older than 7.
#pragma once

#include "engine.h"

namespace vela {

void probeDirectX(Engine& engine);

}  // namespace vela
