#pragma once
#include <stdexcept>
#include <string>

namespace genestitch {

// An input problem the run cannot get past. The step that meets it has already printed and logged
// its message; the driver shows the exit prompt. It is not a failure: nothing but the driver sees
// it.
struct OrderlyStop {
    std::string message;  // the step's message in its log form, without the leading blank
};

// Console input ended at a prompt that needs an answer.
struct InputEnded : std::runtime_error {
    InputEnded() : std::runtime_error("控制台输入已结束，无法读取回答") {}
};

}  // namespace genestitch
