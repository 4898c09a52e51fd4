#include "script/operators.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "messages.h"
#include "script/arguments.h"
#include "script/integer_rules.h"
#include "script/opcodes.h"
#include "script/script_error.h"
#include "script/value_equality.h"

namespace vela {

namespace {

// The error name of an operator, e.g. "演算(+)エラー".
std::string operatorErrorName(const char* symbol) { return formatText(msg(Msg::OperatorError), symbol); }

std::string cannotOperateMessage(const Value* left, const Value* right) {
    return formatText(msg(Msg::CannotOperate), typeName(typeOf(left)).c_str(), typeName(typeOf(right)).c_str());
}

void reportDivisionByZero(Engine& engine, ScriptTask& task) {
    scriptError(engine, task, msg(Msg::DivisionByZeroError), msg(Msg::DivisorZero));
}


// ---- the arithmetic rules of +, - and *, shared with +=, -=, ++ and -- ----

enum class ArithmeticOutcome {
    Done,                // `value` holds the result
    PoolExhausted,       // the pool warning has been shown; no value
    WrongTypes,          // the operand types have no such operation
    StringNotAllocated,  // a concatenation too long to allocate
};

struct ArithmeticResult {
    ArithmeticOutcome outcome = ArithmeticOutcome::Done;
    Value* value = nullptr;
};

using ArithmeticRule = ArithmeticResult (*)(Engine& engine, const Value* left, const Value* right);

// Both numbers and at least one of them a real: the operation is done on reals.
bool isRealMix(const Value* left, const Value* right) {
    int32_t a = typeOf(left);
    int32_t b = typeOf(right);
    return (a == VT_REAL && (b == VT_REAL || b == VT_INT)) || (a == VT_INT && b == VT_REAL);
}

bool bothOfType(const Value* left, const Value* right, int32_t type) {
    return typeOf(left) == type && typeOf(right) == type;
}

float realOf(const Value& number) { return number.type == VT_REAL ? number.real : static_cast<float>(number.integer); }

ArithmeticResult makeTyped(Engine& engine, int32_t type, int32_t payload) {
    Value* value = newValue(engine);
    if (!value) return {ArithmeticOutcome::PoolExhausted, nullptr};
    value->type = type;
    value->integer = payload;
    return {ArithmeticOutcome::Done, value};
}

ArithmeticResult makeReal(Engine& engine, float number) {
    Value* value = newValue(engine);
    if (!value) return {ArithmeticOutcome::PoolExhausted, nullptr};
    value->type = VT_REAL;
    value->real = number;
    return {ArithmeticOutcome::Done, value};
}

// The length a concatenation needs, its terminating zero included.
size_t concatenatedLength(const Value& left, const Value& right) {
    return stringText(left.string).size() + stringText(right.string).size() + 1;
}

ArithmeticResult concatenate(Engine& engine, const Value& left, const Value& right) {
    StringData* string = joinStrings(&engine.memory, stringText(left.string), stringText(right.string));
    if (!string) return {ArithmeticOutcome::StringNotAllocated, nullptr};
    Value* value = newValue(engine);
    if (!value) {
        freeString(&engine.memory, string);
        return {ArithmeticOutcome::PoolExhausted, nullptr};
    }
    value->type = VT_STRING;
    value->string = string;
    return {ArithmeticOutcome::Done, value};
}

ArithmeticResult addValues(Engine& engine, const Value* left, const Value* right) {
    if (bothOfType(left, right, VT_INT)) {
        return makeTyped(engine, VT_INT, addIntegers(left->integer, right->integer));
    }
    if (isRealMix(left, right)) return makeReal(engine, realOf(*left) + realOf(*right));
    if (bothOfType(left, right, VT_STRING)) return concatenate(engine, *left, *right);
    if (typeOf(left) == VT_LABEL && typeOf(right) == VT_LABELDIFF) {
        return makeTyped(engine, VT_LABEL, wrapped(bitsOf(left->integer) + bitsOf(right->integer)));
    }
    return {ArithmeticOutcome::WrongTypes, nullptr};
}

ArithmeticResult subtractValues(Engine& engine, const Value* left, const Value* right) {
    if (bothOfType(left, right, VT_INT)) {
        return makeTyped(engine, VT_INT, subtractIntegers(left->integer, right->integer));
    }
    if (isRealMix(left, right)) return makeReal(engine, realOf(*left) - realOf(*right));
    if (bothOfType(left, right, VT_LABEL)) {
        return makeTyped(engine, VT_LABELDIFF, wrapped(bitsOf(left->integer) - bitsOf(right->integer)));
    }
    return {ArithmeticOutcome::WrongTypes, nullptr};
}

ArithmeticResult multiplyValues(Engine& engine, const Value* left, const Value* right) {
    if (bothOfType(left, right, VT_INT)) {
        return makeTyped(engine, VT_INT, multiplyIntegers(left->integer, right->integer));
    }
    if (isRealMix(left, right)) return makeReal(engine, realOf(*left) * realOf(*right));
    return {ArithmeticOutcome::WrongTypes, nullptr};
}

// +, - and *: the result is pushed (an empty entry when the pool is exhausted). The rule is
// a template argument so that it is compiled into each operator.
template <ArithmeticRule rule>
void arithmeticOperator(Engine& engine, ScriptTask& task, const char* symbol) {
    Value* right = ngetvar(engine, task);
    Value* left = ngetvar(engine, task);
    ArithmeticResult result = rule(engine, left, right);
    switch (result.outcome) {
        case ArithmeticOutcome::Done:
        case ArithmeticOutcome::PoolExhausted: pushValue(engine, task, result.value); break;
        case ArithmeticOutcome::WrongTypes:
            scriptError(engine, task, operatorErrorName(symbol), cannotOperateMessage(left, right));
            break;
        case ArithmeticOutcome::StringNotAllocated:
            if (engine.memory.refusedBytes != 0) {  // the budget refused it
                reportRefusedMemory(engine, task, operatorErrorName(symbol));
                break;
            }
            scriptError(engine, task, operatorErrorName(symbol),
                        formatText(msg(Msg::StringAllocation), static_cast<int>(concatenatedLength(*left, *right))));
            break;
    }
    releaseValue(engine, left);
    releaseValue(engine, right);
}

// old := old (rule) operand in the destination, when it holds a value.
void updateDestination(Engine& engine, ScriptTask& task, Value** destination, const Value* operand,
                       ArithmeticRule rule, const char* symbol) {
    if (!destination || !*destination) return;
    ArithmeticResult result = rule(engine, *destination, operand);
    if (result.outcome != ArithmeticOutcome::Done) {
        scriptError(engine, task, operatorErrorName(symbol), msg(Msg::CannotOperateOnType));
        return;
    }
    releaseValue(engine, *destination);
    *destination = result.value;
}

// += and -=: the value, then the destination.
void compoundAssignment(Engine& engine, ScriptTask& task, ArithmeticRule rule, const char* symbol) {
    Value* value = ngetvar(engine, task);
    Value** destination = ngetdest(engine, task);
    updateDestination(engine, task, destination, value, rule, symbol);
    releaseValue(engine, value);
}

// ++ and --: the destination alone, changed by the integer 1.
void stepDestination(Engine& engine, ScriptTask& task, ArithmeticRule rule, const char* symbol) {
    Value one;
    one.type = VT_INT;
    one.integer = 1;
    updateDestination(engine, task, ngetdest(engine, task), &one, rule, symbol);
}

// ---- comparisons ----

int32_t integerGreater(int32_t x, int32_t y) { return x > y ? 1 : 0; }

// 1 when x is greater than y, else 0; -1 after the warning when they cannot be compared.
int32_t greater(Engine& engine, ScriptTask& task, const Value* x, const Value* y) {
    if (bothOfType(x, y, VT_INT)) return integerGreater(x->integer, y->integer);
    // The integer is converted to a real; a not-a-number makes the comparison false.
    if (isRealMix(x, y)) return realOf(*x) > realOf(*y) ? 1 : 0;
    // string_view compares its bytes as unsigned chars, the order of strcmp.
    if (bothOfType(x, y, VT_STRING)) return stringText(x->string).compare(stringText(y->string)) > 0 ? 1 : 0;
    scriptWarning(engine, task, msg(Msg::ComparisonError),
                  formatText(msg(Msg::Incomparable), typeName(typeOf(x)).c_str(), typeName(typeOf(y)).c_str()));
    return -1;
}

template <int k>
void comparisonOperator(Engine& engine, ScriptTask& task) {
    Value* right = ngetvar(engine, task);
    Value* left = ngetvar(engine, task);
    auto isGreater = [&](const Value* x, const Value* y) { return greater(engine, task, x, y); };
    pushInt(engine, task, comparison<k>(left, right, isGreater));
    releaseValue(engine, left);
    releaseValue(engine, right);
}

template <bool wantEqual>
void equalityOperator(Engine& engine, ScriptTask& task) {
    Value* right = ngetvar(engine, task);
    Value* left = ngetvar(engine, task);
    pushInt(engine, task, valuesEqual(left, right) == wantEqual ? 1 : 0);
    releaseValue(engine, left);
    releaseValue(engine, right);
}

// ---- integer-only operators ----

void integerOperator(Engine& engine, ScriptTask& task, IntegerRule rule, const char* symbol) {
    Value* right = ngetvar(engine, task);
    Value* left = ngetvar(engine, task);
    // A result cell that cannot be had is reported as the type error too.
    Value* result = bothOfType(left, right, VT_INT) ? newValue(engine) : nullptr;
    if (result) {
        result->type = VT_INT;
        result->integer = rule(left->integer, right->integer);
        pushValue(engine, task, result);
    } else {
        scriptError(engine, task, operatorErrorName(symbol), cannotOperateMessage(left, right));
    }
    releaseValue(engine, left);
    releaseValue(engine, right);
}

// ---- divisions ----

void divide(Engine& engine, ScriptTask& task) {
    float divisor = ngetreal(engine, task);
    float dividend = ngetreal(engine, task);
    if (divisor == 0.0f) {
        reportDivisionByZero(engine, task);
        pushInt(engine, task, 0);
        return;
    }
    pushReal(engine, task, dividend / divisor);
}

void integerDivide(Engine& engine, ScriptTask& task) {
    int32_t divisor = ngetint(engine, task);
    int32_t dividend = ngetint(engine, task);
    if (divisor == 0) {
        reportDivisionByZero(engine, task);
        pushInt(engine, task, 0);
        return;
    }
    pushInt(engine, task, truncatedQuotient(dividend, divisor));
}

void remainderOperator(Engine& engine, ScriptTask& task) {
    Value* right = ngetvar(engine, task);
    Value* left = ngetvar(engine, task);
    if (bothOfType(left, right, VT_INT)) {
        if (right->integer == 0) {
            reportDivisionByZero(engine, task);
            pushInt(engine, task, 0);
        } else {
            pushInt(engine, task, truncatedRemainder(left->integer, right->integer));
        }
    } else if (isRealMix(left, right)) {
        pushReal(engine, task, std::fmod(realOf(*left), realOf(*right)));
    } else {
        scriptError(engine, task, operatorErrorName("%"), cannotOperateMessage(left, right));
    }
    releaseValue(engine, left);
    releaseValue(engine, right);
}

// ---- unary minus, assignment, end of statement ----

void negate(Engine& engine, ScriptTask& task) {
    Value* value = ngetvar(engine, task);
    switch (typeOf(value)) {
        case VT_INT: pushInt(engine, task, wrapped(0u - bitsOf(value->integer))); break;
        case VT_REAL: pushReal(engine, task, -value->real); break;
        default: scriptError(engine, task, operatorErrorName("minus"), msg(Msg::CannotOperateOnType)); break;
    }
    releaseValue(engine, value);
}

[[gnu::cold, gnu::noinline]] void refuseAssignment(Engine& engine, ScriptTask& task, Value* value) {
    releaseValue(engine, value);
    scriptError(engine, task, msg(Msg::AssignmentError), msg(Msg::AssignTargetNotVariable));
}

void assign(Engine& engine, ScriptTask& task) {
    Value* value = ngetvar(engine, task);
    Value** destination = ngetdest(engine, task);
    if (!destination) [[unlikely]] return refuseAssignment(engine, task, value);
    releaseValue(engine, *destination);
    *destination = value;
}

// The values a statement left in its frame: the warning, then their release.
[[gnu::noinline]] void releaseStatementRest(Engine& engine, ScriptTask& task) {
    if (task.top - task.frameBase() >= 2) {
        scriptWarning(engine, task, msg(Msg::Warning), msg(Msg::TooManyLeftInStatement));
    } else {
        scriptWarning(engine, task, msg(Msg::Warning), msg(Msg::ReturnValueNotAssigned));
    }
    while (task.top > task.frameBase()) releaseValue(engine, popEntry(task));
}

void endStatement(Engine& engine, ScriptTask& task) {
    if (task.top > task.frameBase()) [[unlikely]] releaseStatementRest(engine, task);
}

using OperatorHandler = void (*)(Engine& engine, ScriptTask& task);

// ---- shortcuts ----
//
// The commonest cases of the busiest operators are done by a shortcut in front of the
// operator's general path: the same steps in the same order, with primitives that cannot
// fail because the shortcut has checked beforehand that nothing would call out (ngetvar's
// general path, a string to free, a cell beyond a shrunken pool, an exhausted pool, an
// error). So the same cells are taken and linked, and the shortcut needs no stack frame.
// A shortcut returns false, with nothing changed, when it does not apply.

// The general path of an operator, called out of line so that its stack frame does not
// become the shortcut's.
[[gnu::noinline]] void generalPath(OperatorHandler handler, Engine& engine, ScriptTask& task) { handler(engine, task); }

template <bool (*shortcut)(Engine& engine, ScriptTask& task), OperatorHandler general>
void withShortcut(Engine& engine, ScriptTask& task) {
    if (!shortcut(engine, task)) generalPath(general, engine, task);
}

// A binary operator on two integers: the right operand taken, then the left, the result's
// cell taken while both are held and pushed, the left operand released, then the right.
template <IntegerRule rule>
bool operateOnIntegers(Engine& engine, ScriptTask& task) {
    ValuePool& pool = engine.script.pool;
    const int32_t top = task.top;
    if (top < 2 || !pool.freeHead) return false;
    Value* right = task.stack[static_cast<size_t>(top - 1)];
    Value* left = task.stack[static_cast<size_t>(top - 2)];
    const Value* rightValue = integerWithoutCall(task, right);
    const Value* leftValue = integerWithoutCall(task, left);
    // The operands are released as integers: they need only lie within the pool.
    if (!rightValue || !leftValue || !withinPool(pool, right) || !withinPool(pool, left)) return false;
    const int32_t a = leftValue->integer;
    const int32_t b = rightValue->integer;
    right->type = VT_INT;  // takeEntry's copies, here known to be integers
    right->integer = b;
    left->type = VT_INT;
    left->integer = a;
    Value* result = takeCell(pool);
    linkFreeCells(pool, left, right);
    result->type = VT_INT;
    result->integer = rule(a, b);
    task.stack[static_cast<size_t>(top - 2)] = result;
    task.top = top - 1;
    return true;
}

template <IntegerRule integerRule, OperatorHandler general>
constexpr OperatorHandler withIntegerShortcut = withShortcut<operateOnIntegers<integerRule>, general>;

// The text a stack entry gives ngetvar without keeping a copy: a string cell's, or the string
// of a scalar variable (the task's, else the global one) that ngetvar would copy and the
// operator release at once. None for anything else.
std::optional<std::string_view> textWithoutCopy(const Engine& engine, const ScriptTask& task, const Value* entry) {
    if (!entry) return std::nullopt;
    if (entry->type == VT_STRING) return stringText(entry->string);
    if (entry->type != VT_VARIABLE) return std::nullopt;
    const VarRecord* record = recordOf(task.locals, entry->integer);
    if (!record) record = recordOf(engine.script.globals, entry->integer);
    if (!record || record->dim1 != 0) return std::nullopt;
    const Value* held = record->elements[0];
    if (!held || held->type != VT_STRING) return std::nullopt;
    return stringText(held->string);
}

// What a binary operator makes of two texts: an integer, or a string body it owns. False
// when it cannot be made (a concatenation too long), which the general path reports.
struct TextResult {
    int32_t type = VT_INT;
    int32_t integer = 0;
    StringData* string = nullptr;
};
using TextRule = bool (*)(MemoryBudget* budget, std::string_view left, std::string_view right, TextResult& result);

bool joinTexts(MemoryBudget* budget, std::string_view left, std::string_view right, TextResult& result) {
    result.type = VT_STRING;
    result.string = joinStrings(budget, left, right);
    return result.string != nullptr;
}

template <bool wantEqual>
bool textsEqual(MemoryBudget*, std::string_view left, std::string_view right, TextResult& result) {
    result.integer = (left == right) == wantEqual ? 1 : 0;
    return true;
}

template <int k>
bool compareTexts(MemoryBudget*, std::string_view left, std::string_view right, TextResult& result) {
    // string_view compares its bytes as unsigned chars, the order of strcmp.
    auto isGreater = [](std::string_view x, std::string_view y) { return x.compare(y) > 0 ? 1 : 0; };
    result.integer = comparison<k>(left, right, isGreater);
    return true;
}

// A binary operator on two strings, read without the copies ngetvar would make and release:
// the result made, its cell taken while both operands are held and pushed, the left operand
// released, then the right.
template <TextRule rule>
bool operateOnTexts(Engine& engine, ScriptTask& task) {
    ValuePool& pool = engine.script.pool;
    const int32_t top = task.top;
    if (top < 2 || !pool.freeHead) return false;
    Value* right = task.stack[static_cast<size_t>(top - 1)];
    Value* left = task.stack[static_cast<size_t>(top - 2)];
    std::optional<std::string_view> b = textWithoutCopy(engine, task, right);
    std::optional<std::string_view> a = textWithoutCopy(engine, task, left);
    TextResult made;
    if (!a || !b || !rule(&engine.memory, *a, *b, made)) return false;
    Value* result = takeCell(pool);
    result->type = made.type;
    result->integer = made.integer;
    result->string = made.string;
    task.stack[static_cast<size_t>(top - 2)] = result;
    task.top = top - 1;
    returnCell(pool, left);
    returnCell(pool, right);
    return true;
}

template <bool (*first)(Engine& engine, ScriptTask& task), bool (*second)(Engine& engine, ScriptTask& task),
          OperatorHandler general>
void withShortcuts(Engine& engine, ScriptTask& task) {
    if (!first(engine, task) && !second(engine, task)) generalPath(general, engine, task);
}

// The integer shortcut, then the one for strings.
template <IntegerRule integerRule, TextRule textRule, OperatorHandler general>
constexpr OperatorHandler withNumberAndTextShortcuts =
    withShortcuts<operateOnIntegers<integerRule>, operateOnTexts<textRule>, general>;

// An assignment of a value that is not a variable to a scalar of the task that holds no
// reference: the value taken, the variable's cell released, then the old value, the value
// stored.
bool assignToScalar(Engine& engine, ScriptTask& task) {
    ValuePool& pool = engine.script.pool;
    const int32_t top = task.top;
    if (top < 2) return false;
    Value* value = task.stack[static_cast<size_t>(top - 1)];
    Value* name = task.stack[static_cast<size_t>(top - 2)];
    if (!value || value->type == VT_VARIABLE || !name || name->type != VT_VARIABLE) return false;
    VarRecord* record = recordOf(task.locals, name->integer);
    if (!record || record->dim1 != 0 || !returnsPlainly(pool, name)) return false;
    Value*& slot = record->elements[0];
    Value* old = slot;
    if (old && (old->type == VT_REFERENCE || !returnsPlainly(pool, old))) return false;
    task.top = top - 2;
    if (old) {
        linkFreeCells(pool, name, old);
    } else {
        linkFreeCell(pool, name);
    }
    slot = value;
    return true;
}

template <IntegerRule rule, const char* symbol>
void integerOperation(Engine& engine, ScriptTask& task) {
    integerOperator(engine, task, rule, symbol);
}
template <ArithmeticRule rule, const char* symbol>
void arithmetic(Engine& engine, ScriptTask& task) {
    arithmeticOperator<rule>(engine, task, symbol);
}
template <int k>
constexpr OperatorHandler kComparison =
    withNumberAndTextShortcuts<compareIntegers<k>, compareTexts<k>, comparisonOperator<k>>;
template <IntegerRule rule, const char* symbol>
constexpr OperatorHandler kIntegerOperation = withIntegerShortcut<rule, integerOperation<rule, symbol>>;
template <IntegerRule integerRule, ArithmeticRule rule, const char* symbol>
constexpr OperatorHandler kArithmetic = withIntegerShortcut<integerRule, arithmetic<rule, symbol>>;
template <bool wantEqual>
constexpr OperatorHandler kEquality =
    withNumberAndTextShortcuts<integersEqual<wantEqual>, textsEqual<wantEqual>, equalityOperator<wantEqual>>;
template <ArithmeticRule rule, const char* symbol>
void compound(Engine& engine, ScriptTask& task) {
    compoundAssignment(engine, task, rule, symbol);
}
template <ArithmeticRule rule, const char* symbol>
void step(Engine& engine, ScriptTask& task) {
    stepDestination(engine, task, rule, symbol);
}
void noOperation(Engine&, ScriptTask&) {}
void unknownOperator(Engine& engine, ScriptTask& task) {
    scriptError(engine, task, msg(Msg::OperationError), msg(Msg::UnknownOperator));
}

constexpr char kShiftLeftSymbol[] = "<<", kShiftRightSymbol[] = ">>", kAndSymbol[] = "&&", kOrSymbol[] = "||",
               kBitAndSymbol[] = "&", kBitOrSymbol[] = "|", kBitXorSymbol[] = "^", kAddSymbol[] = "+",
               kSubtractSymbol[] = "-", kMultiplySymbol[] = "*", kAddAssignSymbol[] = "+=",
               kSubtractAssignSymbol[] = "-=", kIncrementSymbol[] = "++", kDecrementSymbol[] = "--";

constexpr int kOperatorCount = OP_OPERATOR_LAST - OP_OPERATOR_FIRST + 1;

// The operators by number; the numbers without an operator report it.
constexpr std::array<OperatorHandler, kOperatorCount> kOperators = [] {
    std::array<OperatorHandler, kOperatorCount> table{};
    table.fill(unknownOperator);
    table[OPR_EQUAL] = kEquality<true>;
    table[OPR_NOT_EQUAL] = kEquality<false>;
    table[OPR_GREATER_EQUAL] = kComparison<OPR_GREATER_EQUAL>;
    table[OPR_LESS_EQUAL] = kComparison<OPR_LESS_EQUAL>;
    table[OPR_SHIFT_LEFT] = kIntegerOperation<shiftLeft, kShiftLeftSymbol>;
    table[OPR_SHIFT_RIGHT] = kIntegerOperation<shiftRight, kShiftRightSymbol>;
    table[OPR_LOGICAL_AND] = kIntegerOperation<logicalAnd, kAndSymbol>;
    table[OPR_LOGICAL_OR] = kIntegerOperation<logicalOr, kOrSymbol>;
    table[OPR_ADD] = withNumberAndTextShortcuts<addIntegers, joinTexts, arithmetic<addValues, kAddSymbol>>;
    table[OPR_SUBTRACT] = kArithmetic<subtractIntegers, subtractValues, kSubtractSymbol>;
    table[OPR_MULTIPLY] = kArithmetic<multiplyIntegers, multiplyValues, kMultiplySymbol>;
    table[OPR_DIVIDE] = divide;
    table[OPR_REMAINDER] = remainderOperator;
    table[OPR_GREATER] = kComparison<OPR_GREATER>;
    table[OPR_LESS] = kComparison<OPR_LESS>;
    table[OPR_BIT_AND] = kIntegerOperation<bitAnd, kBitAndSymbol>;
    table[OPR_BIT_OR] = kIntegerOperation<bitOr, kBitOrSymbol>;
    table[OPR_BIT_XOR] = kIntegerOperation<bitXor, kBitXorSymbol>;
    table[OPR_NOP_13] = noOperation;
    table[OPR_NOP_14] = noOperation;
    table[OPR_END_OF_STATEMENT] = endStatement;
    table[OPR_NOP_16] = noOperation;
    table[OPR_ASSIGN] = withShortcut<assignToScalar, assign>;
    table[OPR_NEGATE] = negate;
    table[OPR_ADD_ASSIGN] = compound<addValues, kAddAssignSymbol>;
    table[OPR_SUBTRACT_ASSIGN] = compound<subtractValues, kSubtractAssignSymbol>;
    table[OPR_INCREMENT] = step<addValues, kIncrementSymbol>;
    table[OPR_DECREMENT] = step<subtractValues, kDecrementSymbol>;
    table[OPR_INT_DIVIDE] = integerDivide;
    return table;
}();

}  // namespace

void operate(Engine& engine, ScriptTask& task, int k) {
    if (k < 0 || k >= kOperatorCount) return unknownOperator(engine, task);
    kOperators[static_cast<size_t>(k)](engine, task);
}

}  // namespace vela
