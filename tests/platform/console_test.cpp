/*
 * Feeds each shared answer case to a StreamConsole over string streams and reads until read_line
 * gives nothing, so the answers must match in number as well as in text.
 */
#include "platform/console.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/answer_cases.hpp"

namespace genestitch {
namespace {

TEST(StreamConsole, AnswerIsTheLineWithoutItsLfOrCrLf) {
    for (const auto& c : testing::kAnswerCases) {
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
