#include "tools/save_tool.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "resource/game_data_codec.h"
#include "tools/tool_command.h"
#include "tools/tool_files.h"

namespace vela::tools {

namespace {

struct SaveToolRequest {
    std::string_view verb;
    std::string input;
    std::string output;
    bool force = false;
};

std::optional<SaveToolRequest> parseRequest(std::span<const std::string_view> arguments) {
    SaveToolRequest request;
    std::vector<std::string_view> files;
    for (std::string_view argument : arguments.subspan(arguments.empty() ? 0 : 1)) {
        if (argument == "--force") {
            request.force = true;
        } else {
            files.push_back(argument);
        }
    }
    if (arguments.empty() || files.size() != 2) return std::nullopt;
    request.verb = arguments[0];
    if (request.verb != "decode" && request.verb != "encode") return std::nullopt;
    request.input = files[0];
    request.output = files[1];
    return request;
}

const char* decodeProblem(DecodeStatus status) {
    switch (status) {
        case DecodeStatus::TooShort: return "shorter than the 4-byte header";
        case DecodeStatus::PositionOutside: return "a position lies beyond the size the header names";
        case DecodeStatus::Unterminated: return "the data ends inside the position lists";
        case DecodeStatus::PositionsMissing: return "the position lists name fewer positions than its size";
        case DecodeStatus::Ok:
        case DecodeStatus::EmptyContents: break;
    }
    return "";
}

// The bytes to write, or none after a message.
std::optional<std::vector<uint8_t>> convert(const SaveToolRequest& request, const std::vector<uint8_t>& input,
                                            std::ostream& err) {
    if (request.verb == "encode") {
        std::optional<std::vector<uint8_t>> encoded = encodeGameData(input);
        if (!encoded) {
            err << "vela-tool: '" << request.input << "' is too large for the encoded form (" << input.size()
                << " bytes; at most " << kMaxEncodedContents << ")\n";
        }
        return encoded;
    }
    DecodedGameData decoded = decodeGameData(input);
    if (decoded.status != DecodeStatus::Ok && decoded.status != DecodeStatus::EmptyContents) {
        err << "vela-tool: '" << request.input << "' is damaged encoded game data: " << decodeProblem(decoded.status)
            << "\n";
        return std::nullopt;
    }
    return std::move(decoded.contents);
}

}  // namespace

int runSaveTool(std::span<const std::string_view> arguments, std::ostream& /*out*/, std::ostream& err) {
    std::optional<SaveToolRequest> request = parseRequest(arguments);
    if (!request) return kExitUsage;
    if (outputTaken(request->output, request->force, err)) return kExitFailure;
    std::optional<std::vector<uint8_t>> input = readWholeFile(request->input);
    if (!input) {
        err << "vela-tool: cannot read '" << request->input << "'\n";
        return kExitFailure;
    }
    std::optional<std::vector<uint8_t>> output = convert(*request, *input, err);
    if (!output) return kExitFailure;
    if (!writeWholeFile(request->output, *output)) {
        err << "vela-tool: cannot write '" << request->output << "'\n";
        return kExitFailure;
    }
    return kExitSuccess;
}

}  // namespace vela::tools
