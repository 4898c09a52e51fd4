// Interpreter throughput: a loop of arithmetic, assignment, a comparison and a conditional
// jump, in nanoseconds per executed instruction, beside the same loop in Lua 5.4 (time per
// Lua VM instruction, counted with a count hook as `luac -l` lists them), and the time of a
// whole run of each (the unit of work: one turn of the loop, whatever the instructions).
// A second loop does string work: a concatenation, mids and two comparisons per turn.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include "engine.h"
#include "platform/headless/headless_platform.h"
#include "script/interpreter.h"
#include "script/scheduler.h"
#include "tools/assembler.h"

namespace {

constexpr int kIterations = 1'000'000;

// i = 0; s = 0; while (i < N) { s = s + i * 3; i = i + 1; }
const char* kScript = R"(
        var i
        int 0
        op =
        op ;
        var s
        int 0
        op =
        op ;
loop:   lab done
        var i
        int.32 1000000
        op <
        cmd ifgoto
        var s
        var s
        var i
        int 3
        op *
        op +
        op =
        op ;
        var i
        var i
        int 1
        op +
        op =
        op ;
        lab loop
        cmd goto
done:   cmd end
)";
constexpr int64_t kSetupInstructions = 8;
// The test (5: lab, var, int, op <, cmd ifgoto), s = s + i * 3 (8), i = i + 1 (6) and the
// jump back (2: lab, cmd goto).
constexpr int64_t kInstructionsPerIteration = 21;
constexpr int64_t kExitInstructions = 5;  // the last test and the jump out, then end
constexpr int64_t kVelaInstructions =
    kSetupInstructions + kIterations * kInstructionsPerIteration + kExitInstructions + 1;

const char* kLuaChunk = R"(
local i, s = 0, 0
while i < 1000000 do
  s = s + i * 3
  i = i + 1
end
return s
)";

constexpr int kStringIterations = 100'000;

// a = "abc"; b = "def"; c = 0; i = 0
// while (i < N) { t = a + b; u = mids(t, 2, 3); if (u == "cde") c++; if (t < b) c++; i++; }
const char* kStringScript = R"(
        var a
        str "abc"
        op =
        op ;
        var b
        str "def"
        op =
        op ;
        var c
        int 0
        op =
        op ;
        var i
        int 0
        op =
        op ;
loop:   lab done
        var i
        int.32 100000
        op <
        cmd ifgoto
        var t
        var a
        var b
        op +
        op =
        op ;
        var u
        var t
        int 2
        int 3
        cmd mids
        op =
        op ;
        lab next
        var u
        str "cde"
        op ==
        cmd ifgoto
        var c
        op ++
        op ;
next:   lab last
        var t
        var b
        op <
        cmd ifgoto
        var c
        op ++
        op ;
last:   var i
        op ++
        op ;
        lab loop
        cmd goto
done:   cmd end
)";

const char* kStringLuaChunk = R"(
local a, b, c, i = "abc", "def", 0, 0
while i < 100000 do
  local t = a .. b
  local u = string.sub(t, 3, 5)
  if u == "cde" then c = c + 1 end
  if t < b then c = c + 1 end
  i = i + 1
end
return c
)";

class VelaLoop {
public:
    explicit VelaLoop(const char* script = kScript) : platform_(options()), engine_(platform_) {
        makePool(engine_.script.pool, vela::kDefaultPoolCapacity);
        code_ = vela::tools::assemble(script, "bench").code;
    }

    // One run of the loop to its end, as the scheduler runs a due task.
    void run() {
        vela::ScriptTask* task = vela::newTaskRecord(engine_);
        task->code.data = code_.data();
        task->code.size = static_cast<int32_t>(code_.size());
        task->ended = false;
        task->wake = 0;
        vela::runTaskWhileDue(engine_, *task, 1);
        task->code.data = nullptr;  // the bytes belong to this object
        vela::destroyTask(engine_, task->ownIndex);
    }

private:
    static vela::platform::HeadlessOptions options() {
        vela::platform::HeadlessOptions headless;
        headless.echoBoxes = true;
        return headless;
    }
    vela::platform::HeadlessPlatform platform_;
    vela::Engine engine_;
    std::vector<uint8_t> code_;
};

class LuaLoop {
public:
    explicit LuaLoop(const char* chunk = kLuaChunk) : state_(luaL_newstate()) {
        luaL_openlibs(state_);
        luaL_loadstring(state_, chunk);
        lua_setglobal(state_, "chunk");
    }
    ~LuaLoop() { lua_close(state_); }

    void run() {
        lua_getglobal(state_, "chunk");
        lua_call(state_, 0, 1);
        lua_pop(state_, 1);
    }

    // The number of VM instructions one run executes.
    int64_t countInstructions() {
        instructions_ = 0;
        lua_sethook(state_, countHook, LUA_MASKCOUNT, 1);
        run();
        lua_sethook(state_, nullptr, 0, 0);
        return instructions_;
    }

private:
    static void countHook(lua_State*, lua_Debug*) { ++instructions_; }
    static inline int64_t instructions_ = 0;
    lua_State* state_;
};

void reportPerInstruction(benchmark::State& state, int64_t instructionsPerRun) {
    state.counters["ns_per_instruction"] = benchmark::Counter(
        static_cast<double>(instructionsPerRun) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["instructions"] = static_cast<double>(instructionsPerRun);
}

void BM_VelaInterpreter(benchmark::State& state) {
    VelaLoop loop;
    for (auto _ : state) loop.run();
    reportPerInstruction(state, kVelaInstructions);
}
BENCHMARK(BM_VelaInterpreter)->Unit(benchmark::kMillisecond);

void BM_Lua(benchmark::State& state) {
    LuaLoop loop;
    int64_t instructions = loop.countInstructions();
    for (auto _ : state) loop.run();
    reportPerInstruction(state, instructions);
}
BENCHMARK(BM_Lua)->Unit(benchmark::kMillisecond);

// Both loops in turns, so that both see the same machine state. ratio: ours over Lua's time
// per instruction (the goal: at most 1); work_ratio: ours over Lua's time per turn of the
// loop (the goal: at most 2.5).
using Clock = std::chrono::steady_clock;

// Runs both loops in turns for the benchmark's iterations; adds up the time of each.
void runInTurns(benchmark::State& state, VelaLoop& vela, LuaLoop& lua, Clock::duration& velaTime,
                Clock::duration& luaTime) {
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        vela.run();
        Clock::time_point middle = Clock::now();
        lua.run();
        velaTime += middle - start;
        luaTime += Clock::now() - middle;
    }
}

void BM_VelaOverLua(benchmark::State& state) {
    VelaLoop vela;
    LuaLoop lua;
    int64_t luaInstructions = lua.countInstructions();
    Clock::duration velaTime{}, luaTime{};
    runInTurns(state, vela, lua, velaTime, luaTime);
    auto perInstruction = [&](Clock::duration time, int64_t instructions) {
        return std::chrono::duration<double, std::nano>(time).count() /
               (static_cast<double>(instructions) * static_cast<double>(state.iterations()));
    };
    double velaNs = perInstruction(velaTime, kVelaInstructions);
    double luaNs = perInstruction(luaTime, luaInstructions);
    state.counters["vela_ns"] = velaNs;
    state.counters["lua_ns"] = luaNs;
    state.counters["ratio"] = velaNs / luaNs;
    state.counters["work_ratio"] = std::chrono::duration<double>(velaTime).count() /
                                   std::chrono::duration<double>(luaTime).count();
}
BENCHMARK(BM_VelaOverLua)->Unit(benchmark::kMillisecond);

// The string loop in turns: ns per turn of each, and ours over Lua's.
void BM_StringsVelaOverLua(benchmark::State& state) {
    VelaLoop vela(kStringScript);
    LuaLoop lua(kStringLuaChunk);
    Clock::duration velaTime{}, luaTime{};
    runInTurns(state, vela, lua, velaTime, luaTime);
    auto perTurn = [&](Clock::duration time) {
        return std::chrono::duration<double, std::nano>(time).count() /
               (static_cast<double>(kStringIterations) * static_cast<double>(state.iterations()));
    };
    state.counters["vela_ns_per_turn"] = perTurn(velaTime);
    state.counters["lua_ns_per_turn"] = perTurn(luaTime);
    state.counters["work_ratio"] = perTurn(velaTime) / perTurn(luaTime);
}
BENCHMARK(BM_StringsVelaOverLua)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
