// The mounted removable media of this system, from the kernel's table of mounts
// (/proc/mounts). A mount counts as removable when its file system is one of discs
// (iso9660, udf) or when its mount point is /media, /run/media or /mnt or lies below one
// of them, where desktops and users mount discs and sticks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace vela::platform {

// The removable mount points of a mounts table (lines "DEVICE MOUNTPOINT TYPE OPTIONS
// ..." with spaces, tabs, line feeds and backslashes in names written as \040, \011, \012
// and \134), in table order, each once.
std::vector<std::string> removableMountPoints(std::string_view mountsTable);

class SystemRemovableMedia final : public RemovableMedia {
public:
    // An unreadable table: no media.
    std::vector<std::string> mountPoints() override;
};

}  // namespace vela::platform
