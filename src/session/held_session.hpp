#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "session/session.hpp"

namespace genestitch {

// What pieces of work done side by side say, given to one real session in the pieces' order, as
// if they had been done one after another. Each piece talks through its own HeldSession, from
// any thread; only the thread that calls replay() touches the real session. A piece's output
// waits while earlier pieces run and flows as soon as its turn comes. A piece that holds
// `hold_limit` bytes waits until they are replayed, and one ahead of its turn waits too while
// the pieces ahead hold `ahead_limit` bytes together, so that memory stays bounded whatever the
// pieces in flight say.
class OrderedOutput {
  public:
    OrderedOutput(std::size_t pieces, std::size_t hold_limit, std::size_t ahead_limit);

    // What a piece hands over at once: its events, and the calls among them.
    struct Batch {
        std::string events;
        std::vector<std::function<void(Session&)>> calls;
    };

    // Gives the real session everything piece `piece` says, up to its end, waiting for it as
    // needed. Rethrows, in turn, what the piece failed with.
    void replay(Session& real, std::size_t piece);
    // The pieces that have not ended stop the next time they say something (it throws
    // `Cancelled`).
    void cancel();
    bool cancelled() const { return cancelled_.load(std::memory_order_relaxed); }

    struct Cancelled {};

  private:
    friend class HeldSession;
    struct Piece {
        std::deque<Batch> ready;
        std::size_t held = 0;  // bytes in `ready`
        bool ended = false;
        bool waiting = false;  // its thread waits for room
        std::exception_ptr failure;
    };
    // Blocks while the piece holds too much, or the pieces ahead of the turn do together.
    void hand_over(std::size_t piece, Batch batch);
    // Queues the batch and counts its bytes, under the lock.
    void hold_batch(std::size_t piece, Batch batch);
    // The piece's last batch goes over whatever it holds: the piece waits for nothing any more.
    void end(std::size_t piece, Batch last, std::exception_ptr failure);

    std::mutex mutex_;
    std::condition_variable handed_;   // a piece handed something over or ended
    std::condition_variable drained_;  // the replaying thread took something, or the turn moved
    std::vector<Piece> pieces_;
    const std::size_t hold_limit_;
    const std::size_t ahead_limit_;
    std::size_t held_ahead_ = 0;  // by the pieces after the one replay() is at
    std::atomic<bool> cancelled_ = false;
    std::size_t replaying_ = 0;  // the piece replay() is at
    bool replay_waits_ = false;  // and waits for it to hand something over
};

// The session of one piece: print, log and progress are held in order for the piece's turn;
// what needs the real session (files, the clock) goes through in_turn(). Prompts and stamps
// cannot be answered ahead of the turn and are refused.
class HeldSession final : public Session {
  public:
    HeldSession(OrderedOutput& output, std::size_t piece, const Workspace& files);
    ~HeldSession() override;
    HeldSession(const HeldSession&) = delete;
    HeldSession& operator=(const HeldSession&) = delete;

    void print(std::string_view text) override { hold(Event::print, text); }
    void log(std::string_view message) override { hold(Event::log, message); }
    void log_untimed(std::string_view message) override { hold(Event::log_untimed, message); }
    void progress(const Progress& progress) override;
    void progress_done() override;
    void warn(std::string_view text) override { hold(Event::warn, text); }

    // Runs `call` on the real session in the piece's turn, after everything said before it.
    void in_turn(std::function<void(Session&)> call);
    // The piece is over, done or failed with `failure`; everything held is handed over.
    void end(std::exception_ptr failure = nullptr);

    std::string prompt(std::string_view text) override;
    void final_prompt(std::string_view text) override;
    void answered_prompt(std::string_view text) override;
    void log_at(const std::string& stamp, std::string_view message) override;
    void begin_timed_log_line() override;
    std::string stamp_now() override;
    const std::string& last_stamp() const override;
    const Workspace& files() const override { return files_; }
    std::tm now() override;

    enum class Event : char { print, log, log_untimed, progress, progress_done, warn, call };

  private:
    void hold(Event event, std::string_view text);
    void hand_over();

    OrderedOutput& output_;
    const std::size_t piece_;
    const Workspace& files_;
    OrderedOutput::Batch batch_;
    bool ended_ = false;
};

}  // namespace genestitch
