/*
 * Composes the console and log texts that open an assembly attempt. The constructor prepares three
 * quoted forms of each mutation in parallel vectors, so one position picks the same mutation in
 * each, and announce() joins the chosen ones with commas and brackets.
 */
#include "assembly/attempt_texts.hpp"

#include "text/list_text.hpp"

namespace genestitch {

namespace {

template <typename Positions>
void append_joined(std::string& out, char open, const std::vector<std::string>& items,
                   const Positions& positions, char close) {
    out += open;
    bool first = true;
    for (const auto position : positions) {
        // The separator goes before every item but the first, so an empty selection gives just the
        // two brackets.
        if (!first) out += ", ";
        first = false;
        out += items[position];
    }
    out += close;
}

}  // namespace

AttemptTexts::AttemptTexts(
    std::span<const std::pair<std::string_view, std::string_view>> mutations) {
    for (const auto& [key, sequence] : mutations) {
        quoted_key_.push_back(quoted_item(key));
        map_entry_.push_back(quoted_key_.back() + ": " + quoted_item(sequence));
        std::string listed(key);
        listed += ':';
        listed += sequence;
        listed_.push_back(quoted_item(listed));
    }
}

void AttemptTexts::announce(Session& session, std::span<const std::uint32_t> kept,
                            std::span<const std::size_t> removed) {
    // An attempt that leaves nothing out gets no removal line. With the first of the mutations
    // removed, the list reads ['key'], and this line goes to the log only.
    if (!removed.empty()) {
        log_.assign(" 去除");
        append_joined(log_, '[', quoted_key_, removed, ']');
        log_ += "后进行拼接";
        session.log(log_);
    }
    // assign() replaces the text but keeps the buffer's capacity.
    console_.assign("参考以下突变位置进行序列拼接： ");
    append_joined(console_, '{', map_entry_, kept, '}');
    log_.assign(" 参考以下突变位置进行序列拼接：");
    append_joined(log_, '[', listed_, kept, ']');
    session.report(console_, log_);
}

}  // namespace genestitch
