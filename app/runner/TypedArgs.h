// Reads the arguments that name the game's classes — a component class, one of its fields
// or operations — and the values those take, checked against the class descriptions
// before the script runs. Built on ScriptArgs, whose words and messages it shares.
#pragma once

#include <string_view>
#include <vector>

#include "app/runner/ScriptArgs.h"
#include "app/runner/ScriptValue.h"
#include "engine/reflect/ClassInfo.h"

namespace runner {

class TypedArgs {
  public:
    explicit TypedArgs(ScriptArgs& args) : args_(args) {}

    // Null (reported) when the class descriptions do not know the name; a later reader
    // given null takes its word silently, so one typo gives one message.
    const engine::ClassInfo* Class(std::string_view what);
    // A class whose objects can be switched off (a behaviour).
    const engine::ClassInfo* Switchable(std::string_view what);
    const engine::FieldInfo* Field(const engine::ClassInfo* info, std::string_view what);
    const engine::OpInfo* Operation(const engine::ClassInfo* info, std::string_view what);

    // One value of that kind: a word, or a list written [a, b] over several words. With
    // no kind (the field was unknown) the value is taken unchecked.
    Literal Value(const ValueKind* kind, std::string_view what);
    // One value per parameter of the operation, each of its parameter's kind.
    std::vector<Literal> Arguments(const engine::OpInfo* op);

    // `expect result`: a value of the kind the last `call` returns.
    Literal Result(std::string_view what);

  private:
    struct Token {
        std::string text;
        bool quoted = false;
        int column = 0;
    };
    bool ListTokens(const ScriptWord& first, std::vector<Token>& tokens);
    Literal Scalar(const Token& token, const ValueKind& kind, std::string_view what);
    Literal ListOf(const std::vector<Token>& tokens, std::size_t& at, const ValueKind* kind,
                   std::string_view what);
    std::string Name(std::string_view what, int& column);

    ScriptArgs& args_;
    bool failed_ = false;  // a class or field was unknown: later values are not checked
};

}  // namespace runner
