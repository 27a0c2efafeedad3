#include "platform/console.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace genestitch {
namespace {

TEST(StreamConsole, AnswerIsTheLineWithoutItsLfOrCrLf) {
    const struct {
        const char* input;
        std::vector<std::string> answers;
    } cases[] = {
        {"a.fa\nb\n", {"a.fa", "b"}}, {"a.fa\r\nb\r\n", {"a.fa", "b"}},
        {"\r\n\n", {"", ""}},         {"a\rb\r\n", {"a\rb"}},  // a lone CR is no line end
        {"last\r", {"last\r"}},                                // nor is one at the end of input
        {"x\r\r\n", {"x\r"}},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.input);
        std::ostringstream out;
        StreamConsole console(in, out);
        std::vector<std::string> answers;
        while (auto line = console.read_line()) answers.push_back(*line);
        EXPECT_EQ(answers, c.answers) << c.input;
    }
}

}  // namespace
}  // namespace genestitch
