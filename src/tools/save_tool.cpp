/*
 * Converts game-data files between encoded and plain form, and saved variables between file and
 * text. runSaveTool parses the request, checks that the output may be written, reads the input
 * whole and then either prints it through showAsText or passes it to convert. The output file is
 * written only after convert has returned the complete result, so refused input leaves it
 * untouched. Helpers that return nothing after a failed conversion have already printed the
 * reason, whereas a request that does not parse gives kExitUsage without a message.
 */
#include "tools/save_tool.h"

#include <optional>
#include <string>
#include <vector>

#include "resource/game_data_codec.h"
#include "tools/saved_variable_text.h"
#include "tools/tool_command.h"
#include "tools/tool_files.h"

namespace vela::tools {

namespace {

// The verb is a view into the command-line arguments, so a request must not outlive them; the
// paths are copies. For show, output stays empty.
struct SaveToolRequest {
    std::string_view verb;
    std::string input;
    std::string output;
    bool force = false;
};

std::optional<SaveToolRequest> parseRequest(std::span<const std::string_view> arguments) {
    SaveToolRequest request;
    std::vector<std::string_view> files;
    // --force may stand anywhere after the verb. The offset is 0 for an empty list because
    // subspan(1) of an empty span is undefined.
    for (std::string_view argument : arguments.subspan(arguments.empty() ? 0 : 1)) {
        if (argument == "--force") {
            request.force = true;
        } else {
            files.push_back(argument);
        }
    }
    if (arguments.empty()) return std::nullopt;
    request.verb = arguments[0];
    // show writes no file, so --force makes the request invalid here.
    if (request.verb == "show" && files.size() == 1 && !request.force) {
        request.input = files[0];
        return request;
    }
    bool converts = request.verb == "decode" || request.verb == "encode" || request.verb == "read";
    if (!converts || files.size() != 2) return std::nullopt;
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
        // These two are no problems, and convert does not ask for their text.
        case DecodeStatus::Ok:
        case DecodeStatus::EmptyContents: break;
    }
    return "";
}

// The encoded form of `input`, or none after a message.
std::optional<std::vector<uint8_t>> encoded(const SaveToolRequest& request, std::span<const uint8_t> input,
                                            std::ostream& err) {
    std::optional<std::vector<uint8_t>> bytes = encodeGameData(input);
    if (!bytes) {
        err << "vela-tool: '" << request.input << "' is too large for the encoded form (" << input.size()
            << " bytes; at most " << kMaxEncodedContents << ")\n";
    }
    return bytes;
}

// The saved variables of a text, in the form it names; none after a message.
std::optional<std::vector<uint8_t>> fromText(const SaveToolRequest& request, const std::vector<uint8_t>& input,
                                             std::ostream& err) {
    std::string error;
    std::optional<SavedVariablesFile> file =
        savedVariablesFromText(std::string_view(reinterpret_cast<const char*>(input.data()), input.size()), error);
    if (!file) {
        err << "vela-tool: " << request.input << ": " << error << "\n";
        return std::nullopt;
    }
    // For read, the text's own form line decides whether the result is encoded, not the command
    // line.
    if (!file->encoded) return std::move(file->contents);
    return encoded(request, file->contents, err);
}

// The bytes to write, or none after a message.
std::optional<std::vector<uint8_t>> convert(const SaveToolRequest& request, const std::vector<uint8_t>& input,
                                            std::ostream& err) {
    if (request.verb == "read") return fromText(request, input, err);
    if (request.verb == "encode") return encoded(request, input, err);
    // What remains is decode, because runSaveTool handles show itself and parseRequest lets no
    // other verb through.
    DecodedGameData decoded = decodeGameData(input);
    // EmptyContents counts as success here, whereas showAsText treats a file with that status as
    // plain.
    if (decoded.status != DecodeStatus::Ok && decoded.status != DecodeStatus::EmptyContents) {
        err << "vela-tool: '" << request.input << "' is damaged encoded game data: " << decodeProblem(decoded.status)
            << "\n";
        return std::nullopt;
    }
    return std::move(decoded.contents);
}

// `save show`: the encoded form when the file is whole encoded game data, else the plain one.
void showAsText(const std::vector<uint8_t>& input, std::ostream& out) {
    // Decoding doubles as the test for the form: with a status other than Ok the original bytes
    // are shown as plain, so show has no failure of its own for damaged data.
    DecodedGameData decoded = decodeGameData(input);
    if (decoded.status == DecodeStatus::Ok) {
        out << savedVariablesText(decoded.contents, true);
    } else {
        out << savedVariablesText(input, false);
    }
}

}  // namespace

int runSaveTool(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err) {
    std::optional<SaveToolRequest> request = parseRequest(arguments);
    if (!request) return kExitUsage;
    // The check comes before reading and converting, so an output that is taken ends the command
    // with no work done.
    if (request->verb != "show" && outputTaken(request->output, request->force, err)) return kExitFailure;
    std::optional<std::vector<uint8_t>> input = readWholeFile(request->input);
    if (!input) {
        err << "vela-tool: cannot read '" << request->input << "'\n";
        return kExitFailure;
    }
    if (request->verb == "show") {
        showAsText(*input, out);
        return kExitSuccess;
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
