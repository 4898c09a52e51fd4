// Not built yet: the commands report themselves as missing.
#include "script/command_groups.h"

namespace vela {

void blendCopyCommand(Engine& engine, ScriptTask& task, int32_t id) { unbuiltCommand(engine, task, id); }

}  // namespace vela
