/*
 * Turns drawn text, window titles and message boxes into JSON lines and hands them to whichever
 * outputs are open. Drawn text first waits in the single pending slot, where later pieces extend
 * it or a redraw replaces it; it leaves when another line begins, when a title or box comes, when
 * the tick finds it old enough, or at closing. On its way out it is compared with the text last
 * sent from its place. Titles and boxes skip both the slot and that comparison.
 */
#include "shell/text_stream.h"

#include <cstdio>

#include "engine.h"
#include "platform/cp932.h"
#include "shell/clock.h"
#include "text/draw_text.h"

namespace vela {

namespace {

// How far a piece of text advances along its line, as drawText moves.
int32_t advanceOf(const TextRequest& request) {
    // A negative height marks vertical text, where each character moves by the height whatever its
    // width. Otherwise a double-byte character moves by the pitch and a single-byte one by half:
    // with pitch 24, one of each gives 24 + 12 = 36. The sum is kept in 64 bits so that adding up
    // cannot overflow before the final narrowing.
    int64_t advance = 0;
    for (size_t i = 0; i < request.text.size();) {
        bool doubleByte = platform::isLeadByte(static_cast<unsigned char>(request.text[i]));
        i += doubleByte ? 2 : 1;
        if (request.height < 0) {
            advance += -int64_t{request.height};
        } else {
            advance += doubleByte ? request.pitch : request.pitch / 2;
        }
    }
    return static_cast<int32_t>(advance);
}

void sendLine(Engine& engine, std::string json, const std::string& textUtf8) {
    TextStream& stream = engine.shell.textStream;
    // Only the sink gets the JSON; the clipboard and speech get the bare text. Each output may be
    // absent on its own.
    if (stream.sink) stream.sink->send(std::move(json));
    if (stream.clipboard) stream.clipboard->setText(textUtf8);
    if (stream.speech) stream.speech->say(textUtf8);
}

bool sentFromItsPlace(const TextStream& stream, const StreamedLine& line) {
    for (const SentPlace& place : stream.sent) {
        // The first match settles it, as rememberPlace keeps no more than one entry for a place.
        // The task is not compared.
        if (place.frame == line.frame && place.x == line.x && place.y == line.y) return place.text == line.text;
    }
    return false;
}

void rememberPlace(TextStream& stream, const StreamedLine& line) {
    // Removing the old entry and adding the new one at the back also makes the place the newest,
    // so the entry given up at the limit is the one least recently sent.
    std::erase_if(stream.sent, [&](const SentPlace& place) {
        return place.frame == line.frame && place.x == line.x && place.y == line.y;
    });
    if (stream.sent.size() >= kRememberedPlaces) stream.sent.erase(stream.sent.begin());
    stream.sent.push_back(SentPlace{line.frame, line.x, line.y, line.text});
}

void sendPending(Engine& engine) {
    TextStream& stream = engine.shell.textStream;
    if (!stream.pending) return;
    StreamedLine line = std::move(*stream.pending);
    // The slot is emptied before the checks, so a line that turns out to be a repeat is dropped,
    // not kept waiting.
    stream.pending.reset();
    if (line.text.empty() || sentFromItsPlace(stream, line)) return;
    rememberPlace(stream, line);
    std::string text = platform::cp932ToUtf8(line.text);
    // The labels take 47 characters and six 32-bit numbers at most 66, so 114 bytes with the
    // closing zero always fit.
    char fields[160];
    std::snprintf(fields, sizeof fields, "\"time\":%d,\"task\":%d,\"position\":%d,\"frame\":%d,\"x\":%d,\"y\":%d,",
                  line.startedAt, line.task, line.position, line.frame, line.x, line.y);
    sendLine(engine,
             "{\"kind\":\"text\"," + std::string(fields) + "\"script\":" + jsonString(platform::cp932ToUtf8(line.script)) +
                 ",\"text\":" + jsonString(text) + "}",
             text);
}

// A line the piece continues: same task, frame and row, starting where the line ended.
bool joins(const StreamedLine& line, const StreamedLine& piece, int32_t now) {
    // Vertical text runs down one x, so there the row is x and the position along it is y.
    bool sameRow = line.vertical ? line.x == piece.x : line.y == piece.y;
    int32_t start = line.vertical ? piece.y : piece.x;
    return line.task == piece.task && line.frame == piece.frame && line.vertical == piece.vertical && sameRow &&
           start == line.next && clockDifference(now, line.changedAt) <= kJoinWindowMs;
}

bool samePlace(const StreamedLine& line, const StreamedLine& piece) {
    // Compares where both start, not where the line has got to, which is what tells a redraw from
    // a continuation.
    return line.task == piece.task && line.frame == piece.frame && line.vertical == piece.vertical &&
           line.x == piece.x && line.y == piece.y;
}

void sendWhole(Engine& engine, std::string_view kind, std::string_view caption, std::string_view textCp932) {
    if (!engine.shell.textStream.active()) return;
    // The waiting line was drawn earlier, so it goes out first to keep the stream in order.
    sendPending(engine);
    std::string text = platform::cp932ToUtf8(textCp932);
    std::string json = "{\"kind\":\"" + std::string(kind) + "\",\"time\":" + std::to_string(clockMs(engine));
    if (!caption.empty()) json += ",\"caption\":" + jsonString(platform::cp932ToUtf8(caption));
    sendLine(engine, json + ",\"text\":" + jsonString(text) + "}", text);
}

}  // namespace

void streamDrawnText(Engine& engine, const ScriptTask& task, int32_t frame, const TextRequest& request) {
    TextStream& stream = engine.shell.textStream;
    if (!stream.active() || request.text.empty() || request.x < 0 || request.y < 0) return;
    int32_t now = clockMs(engine);
    StreamedLine piece;
    piece.task = task.ownIndex;
    piece.script = task.fileName.value_or(std::string());
    piece.position = task.code.pos;
    piece.frame = frame;
    piece.x = request.x;
    piece.y = request.y;
    piece.vertical = request.height < 0;
    // With x 100 and one double-byte character at pitch 24 this is 124, and a next piece drawn at
    // x 124 on that row joins.
    piece.next = (piece.vertical ? piece.y : piece.x) + advanceOf(request);
    piece.startedAt = now;
    piece.changedAt = now;
    piece.text = std::string(request.text);
    if (stream.pending) {
        StreamedLine& line = *stream.pending;
        if (joins(line, piece, now)) {
            line.text += piece.text;
            line.next = piece.next;
            // startedAt stays as it was, so the sent time is that of the first piece.
            line.changedAt = now;
            return;
        }
        if (samePlace(line, piece) && piece.text.starts_with(line.text)) {
            // "AB" redrawn as "ABC" replaces the text. "AB" redrawn unchanged leaves changedAt
            // alone; otherwise a text box redrawn every frame would keep its line waiting forever.
            if (piece.text.size() > line.text.size()) {
                line.text = piece.text;
                line.next = piece.next;
                line.changedAt = now;
            }
            return;
        }
        sendPending(engine);
    }
    stream.pending = std::move(piece);
}

void streamWindowTitle(Engine& engine, std::string_view title) { sendWhole(engine, "title", {}, title); }

void streamMessageBox(Engine& engine, std::string_view caption, std::string_view text) {
    sendWhole(engine, "box", caption, text);
}

void textStreamTick(Engine& engine) {
    TextStream& stream = engine.shell.textStream;
    // Strictly greater, to match joins: a piece exactly 500 ms later can still join, and the line
    // goes out from 501 ms.
    if (stream.pending && clockDifference(clockMs(engine), stream.pending->changedAt) > kJoinWindowMs) {
        sendPending(engine);
    }
}

void closeTextStream(Engine& engine) {
    TextStream& stream = engine.shell.textStream;
    if (!stream.active()) return;
    sendPending(engine);
    if (stream.sink) {
        // Read before the end line is handed over, so the count in that line covers only what came
        // before it.
        uint64_t dropped = stream.sink->dropped();
        stream.sink->send("{\"kind\":\"end\",\"dropped\":" + std::to_string(dropped) + "}");
        stream.sink->flush();
        if (dropped > 0) {
            std::fprintf(stderr, "vela: the text stream dropped %llu lines that its readers did not take in time\n",
                         static_cast<unsigned long long>(dropped));
        }
    }
}

std::string jsonString(std::string_view utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        // As a signed char, a UTF-8 byte from 0x80 up would be negative and be taken for a control
        // character below.
        auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (byte < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

}  // namespace vela
