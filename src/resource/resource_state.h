// What the resources and persistence subsystem keeps for the whole run.
#pragma once

namespace vela {

struct ResourceState {};

}  // namespace vela
