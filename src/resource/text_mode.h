// Files the engine writes in text mode keep the line ends of the system the games were
// made for: every line feed is written as carriage return and line feed.
#pragma once

#include <string>
#include <string_view>

namespace vela {

std::string textModeBytes(std::string_view text);

}  // namespace vela
