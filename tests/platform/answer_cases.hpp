#pragma once
// What a stream of typed bytes gives as answers, for every console that reads bytes.
#include <string>
#include <vector>

namespace genestitch::testing {

struct AnswerCase {
    const char* input;
    std::vector<std::string> answers;
};

inline const std::vector<AnswerCase> kAnswerCases = {
    {"a.fa\nb\n", {"a.fa", "b"}}, {"a.fa\r\nb\r\n", {"a.fa", "b"}},
    {"\r\n\n", {"", ""}},         {"a\rb\r\n", {"a\rb"}},  // a lone CR is no line end
    {"last\r", {"last\r"}},                                // nor is one at the end of input
    {"x\r\r\n", {"x\r"}},         {"基因.fa\n", {"基因.fa"}},
};

}  // namespace genestitch::testing
