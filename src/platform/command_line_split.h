// A program on the original system receives its parameters as one text and splits it into
// arguments with its C runtime's rules. The desktop opener passes an argument list instead
// (no shell ever sees the text), split by the same rules:
//  - arguments are separated by runs of spaces and tabs outside double quotes;
//  - a double quote begins or ends a quoted part and is dropped; inside a quoted part spaces
//    and tabs belong to the argument, and two double quotes give one literal double quote;
//  - backslashes are literal unless a double quote follows them: 2n backslashes and a quote
//    give n backslashes and the quote acts as above; 2n+1 backslashes and a quote give n
//    backslashes and a literal double quote;
//  - "" alone makes an empty argument.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vela::platform {

std::vector<std::string> splitCommandLine(std::string_view text);

}  // namespace vela::platform
