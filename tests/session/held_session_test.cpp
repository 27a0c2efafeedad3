/*
 * Checks that several threads can each talk to a session of their own while the real session hears
 * everything in piece order. A HeldSession takes what one piece says, the OrderedOutput they share
 * keeps it, and the test's main thread replays the pieces by rising number into a recording
 * session. Each piece closes with end(), passing on its exception if it failed, and the replay of
 * that piece rethrows it. Small limits force pieces to wait, so replay or cancel has to happen
 * while their threads still run.
 */
#include "session/held_session.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/run_harness.hpp"

namespace genestitch {
namespace {

using testing::StepHarness;

// Everything the real session is told, in one transcript.
class Transcript : public StepHarness {
  public:
    // The leading word names the kind of event, so text arriving through the wrong call breaks the
    // comparison as surely as text out of order.
    void print(std::string_view text) override { said.append("print ").append(text) += '\n'; }
    void log(std::string_view text) override { said.append("log ").append(text) += '\n'; }
    void log_untimed(std::string_view text) override {
        said.append("untimed ").append(text) += '\n';
    }
    void progress(const Progress& p) override {
        said.append("progress ").append(p.task) += " " + std::to_string(p.done) + "/" +
                                                   std::to_string(p.total) +
                                                   (p.attempts ? " attempts" : "") + "\n";
    }
    void progress_done() override { said += "progress done\n"; }
    void warn(std::string_view text) override { said.append("warn ").append(text) += '\n'; }
    std::string said;
};

// What piece `piece` says, as a session of its own says it: long enough to pass many batches and
// the hold limit, with every kind of event and calls among them.
template <class S>
void say_as_piece(S& session, std::size_t piece, int lines) {
    const std::string p = std::to_string(piece);
    for (int i = 0; i < lines; ++i) {
        const std::string text = "piece " + p + " line " + std::to_string(i) +
                                 std::string(static_cast<std::size_t>(i % 300), 'x');
        switch (i % 7) {
            case 0:
                session.print(text);
                break;
            case 1:
                session.log(text);
                break;
            case 2:
                session.log_untimed(text);
                break;
            case 3:
                session.report(text, " " + text);
                break;
            case 4:
                session.progress({p, static_cast<std::uint64_t>(i), 99, 0, i % 2 == 0});
                break;
            case 5:
                session.warn(text);
                break;
            default:
                // Only the held session needs in_turn to reach the real one; the direct branch
                // prints the same words, so both transcripts can match. The text is captured by
                // value because the call may run after this iteration is over.
                if constexpr (std::is_same_v<S, HeldSession>)
                    session.in_turn([text](Session& real) { real.print("call " + text); });
                else
                    session.print("call " + text);
        }
    }
    session.progress_done();
}

TEST(OrderedOutput, PiecesSaidSideBySideComeOutInOrder) {
    constexpr std::size_t kPieces = 5;
    const int lines[kPieces] = {3000, 0, 1, 2500, 400};
    Transcript one_after_another;
    for (std::size_t p = 0; p < kPieces; ++p) say_as_piece(one_after_another, p, lines[p]);

    // Later pieces start first; small limits make them wait for their turn, each on its own
    // or all on what the pieces ahead hold together.
    const struct {
        std::size_t hold_limit, ahead_limit;
    } limits[] = {{4096, SIZE_MAX}, {SIZE_MAX, 4096}, {4096, 4096}};
    for (const auto [hold_limit, ahead_limit] : limits) {
        SCOPED_TRACE(std::to_string(hold_limit) + " " + std::to_string(ahead_limit));
        Transcript real;
        OrderedOutput output(kPieces, hold_limit, ahead_limit);
        {
            std::vector<std::jthread> threads;
            // Counts 4 down to 0; testing before the decrement keeps the unsigned index from
            // wrapping inside the body.
            for (std::size_t p = kPieces; p-- > 0;)
                threads.emplace_back([&, p] {
                    HeldSession held(output, p, real.files());
                    say_as_piece(held, p, lines[p]);
                    held.end();
                });
            // Replays while the threads are still talking: joining them first would hang, since a
            // piece over its limit waits for its turn. The closing brace then joins them before
            // the transcripts are compared.
            for (std::size_t p = 0; p < kPieces; ++p) output.replay(real, p);
        }
        EXPECT_EQ(real.said, one_after_another.said);
    }
}

TEST(OrderedOutput, AFailureComesOutInItsTurnAndCancelLetsWaitingPiecesGo) {
    Transcript real;
    OrderedOutput output(3, 1024, 1024);
    std::atomic<bool> third_cancelled = false;
    std::jthread first([&] {
        HeldSession held(output, 0, real.files());
        held.print("first");
        held.end();
    });
    std::jthread second([&] {
        HeldSession held(output, 1, real.files());
        try {
            held.print("second before");
            throw std::runtime_error("disk full");
        } catch (...) {
            // Handed over inside the handler, where current_exception still refers to the failure.
            held.end(std::current_exception());
        }
    });
    // Says far more than the limit, so it waits until cancelled: its turn never comes.
    std::jthread third([&] {
        HeldSession held(output, 2, real.files());
        try {
            // Ten million letters against limits of 1024.
            for (int i = 0; i < 100000; ++i) held.print(std::string(100, 'z'));
        } catch (const OrderedOutput::Cancelled&) {
            third_cancelled = true;
        }
    });
    output.replay(real, 0);
    try {
        output.replay(real, 1);
        ADD_FAILURE() << "the second piece's failure was not rethrown";
    } catch (const std::runtime_error& failure) {
        EXPECT_STREQ(failure.what(), "disk full");
    }
    // What the second piece said before failing is kept, and nothing of the third has leaked out.
    EXPECT_EQ(real.said, "print first\nprint second before\n");
    // Must precede the join, which would otherwise wait forever for the third piece.
    output.cancel();
    third.join();
    EXPECT_TRUE(third_cancelled);
}

TEST(HeldSession, RefusesWhatCannotBeAnsweredAheadOfItsTurn) {
    StepHarness real;
    OrderedOutput output(1, 1024, 1024);
    HeldSession held(output, 0, real.files());
    EXPECT_THROW(held.prompt("?"), std::logic_error);
    EXPECT_THROW(held.stamp_now(), std::logic_error);
    EXPECT_THROW(held.now(), std::logic_error);
    // Ended before the replay because both run on this one thread, and replay waits for a piece to
    // end.
    held.end();
    output.replay(real, 0);
}

}  // namespace
}  // namespace genestitch
