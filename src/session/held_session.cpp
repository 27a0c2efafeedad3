#include "session/held_session.hpp"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace genestitch {

namespace {

// A batch goes over at this size, so that a piece whose turn has come shows its output while it
// runs, in blocks large enough that handing over costs nothing beside the text; with its slack it
// stays below the 128 KiB from which the C heap maps memory of its own.
constexpr std::size_t kBatchBytes = std::size_t{120} << 10;
constexpr std::size_t kBatchSlack = std::size_t{4} << 10;  // for the event that crosses the size

using Event = HeldSession::Event;

void put_number(std::string& out, std::uint64_t value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof value);
}

std::uint64_t take_number(const char*& at) {
    std::uint64_t value;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return value;
}

// An event is its kind, the payload's size and the payload.
void put_event(std::string& out, Event event, std::string_view payload) {
    out.push_back(static_cast<char>(event));
    put_number(out, payload.size());
    out.append(payload);
}

void play(Session& real, const OrderedOutput::Batch& batch) {
    const char* at = batch.events.data();
    const char* const end = at + batch.events.size();
    std::size_t calls = 0;
    while (at < end) {
        const auto event = static_cast<Event>(*at++);
        const std::size_t size = take_number(at);
        const std::string_view text(at, size);
        at += size;
        switch (event) {
            case Event::print:
                real.print(text);
                break;
            case Event::log:
                real.log(text);
                break;
            case Event::log_untimed:
                real.log_untimed(text);
                break;
            case Event::warn:
                real.warn(text);
                break;
            case Event::progress_done:
                real.progress_done();
                break;
            case Event::call:
                batch.calls[calls++](real);
                break;
            case Event::progress: {
                const char* numbers = text.data();
                Session::Progress progress;
                progress.done = take_number(numbers);
                progress.total = take_number(numbers);
                progress.reads = take_number(numbers);
                progress.attempts = *numbers++ != 0;
                progress.task = text.substr(3 * sizeof(std::uint64_t) + 1);
                real.progress(progress);
                break;
            }
        }
    }
    assert(calls == batch.calls.size());
}

[[noreturn]] void out_of_turn(const char* what) {
    throw std::logic_error(std::string(what) + " cannot be answered ahead of its turn");
}

}  // namespace

OrderedOutput::OrderedOutput(std::size_t pieces, std::size_t hold_limit, std::size_t ahead_limit)
    : pieces_(pieces), hold_limit_(hold_limit), ahead_limit_(ahead_limit) {}

void OrderedOutput::replay(Session& real, std::size_t piece) {
    std::unique_lock lock(mutex_);
    Piece& p = pieces_.at(piece);
    assert(piece >= replaying_);
    // Its turn: what it holds is no longer ahead, so pieces waiting for room ahead may go on, and
    // so may the piece itself, which may have waited for that room before it held anything.
    if (piece != replaying_) {
        replaying_ = piece;
        held_ahead_ -= p.held;
        if (p.held != 0 || p.waiting) drained_.notify_all();
    }
    for (;;) {
        // Waking a thread is a system call: each side wakes the other only when it waits.
        while (p.ready.empty() && !p.ended) {
            replay_waits_ = true;
            handed_.wait(lock);
            replay_waits_ = false;
        }
        if (p.ready.empty()) break;
        Batch batch = std::move(p.ready.front());
        p.ready.pop_front();
        p.held -= batch.events.size();
        if (p.waiting) drained_.notify_all();
        lock.unlock();
        play(real, batch);
        lock.lock();
    }
    if (p.failure) std::rethrow_exception(p.failure);
}

void OrderedOutput::cancel() {
    {
        const std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    drained_.notify_all();
}

void OrderedOutput::hand_over(std::size_t piece, Batch batch) {
    std::unique_lock lock(mutex_);
    Piece& p = pieces_[piece];
    // The piece being replayed waits too, when it says more than the session takes.
    const auto no_room = [&] {
        return p.held >= hold_limit_ || (piece > replaying_ && held_ahead_ >= ahead_limit_);
    };
    while (!cancelled_ && no_room()) {
        p.waiting = true;
        drained_.wait(lock);
        p.waiting = false;
    }
    if (cancelled_) throw Cancelled{};
    hold_batch(piece, std::move(batch));
    if (replay_waits_ && replaying_ == piece) handed_.notify_one();
}

void OrderedOutput::hold_batch(std::size_t piece, Batch batch) {
    Piece& p = pieces_[piece];
    p.held += batch.events.size();
    if (piece > replaying_) held_ahead_ += batch.events.size();
    p.ready.push_back(std::move(batch));
}

void OrderedOutput::end(std::size_t piece, Batch last, std::exception_ptr failure) {
    {
        const std::lock_guard lock(mutex_);
        Piece& p = pieces_[piece];
        if (!last.events.empty()) hold_batch(piece, std::move(last));
        p.ended = true;
        p.failure = std::move(failure);
    }
    handed_.notify_one();
}

HeldSession::HeldSession(OrderedOutput& output, std::size_t piece, const Workspace& files)
    : output_(output), piece_(piece), files_(files) {}

HeldSession::~HeldSession() {
    if (!ended_) end();
}

void HeldSession::hold(Event event, std::string_view text) {
    if (output_.cancelled()) throw OrderedOutput::Cancelled{};
    // Room for a whole batch at once: grown by doubling, its last step would be a fresh mapping
    // of the system's, paid for in page faults, for every batch.
    if (batch_.events.capacity() < kBatchBytes) batch_.events.reserve(kBatchBytes + kBatchSlack);
    put_event(batch_.events, event, text);
    if (batch_.events.size() >= kBatchBytes) hand_over();
}

// Progress is for a person watching: it goes over at once, to be shown while the piece runs.
void HeldSession::progress(const Progress& progress) {
    std::string payload;
    put_number(payload, progress.done);
    put_number(payload, progress.total);
    put_number(payload, progress.reads);
    payload.push_back(progress.attempts ? 1 : 0);
    payload.append(progress.task);
    hold(Event::progress, payload);
    hand_over();
}

void HeldSession::progress_done() {
    hold(Event::progress_done, {});
}

void HeldSession::in_turn(std::function<void(Session&)> call) {
    batch_.calls.push_back(std::move(call));
    hold(Event::call, {});
}

void HeldSession::hand_over() {
    if (batch_.events.empty()) return;
    output_.hand_over(piece_, std::move(batch_));
    batch_ = {};
}

void HeldSession::end(std::exception_ptr failure) {
    ended_ = true;
    output_.end(piece_, std::move(batch_), std::move(failure));
    batch_ = {};
}

std::string HeldSession::prompt(std::string_view) {
    out_of_turn("A prompt");
}
void HeldSession::final_prompt(std::string_view) {
    out_of_turn("A prompt");
}
void HeldSession::answered_prompt(std::string_view) {
    out_of_turn("A prompt");
}
void HeldSession::log_at(const std::string&, std::string_view) {
    out_of_turn("A stamp");
}
void HeldSession::begin_timed_log_line() {
    out_of_turn("A stamp");
}
std::string HeldSession::stamp_now() {
    out_of_turn("A stamp");
}
const std::string& HeldSession::last_stamp() const {
    out_of_turn("A stamp");
}
std::tm HeldSession::now() {
    out_of_turn("The clock");
}

}  // namespace genestitch
