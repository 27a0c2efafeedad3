/*
 * Keeps the stamp each input had when first opened and compares later stamps with it, handing a
 * mismatch to the session with a phrase for when it was seen. opened() fills the list that check()
 * and check_all() read, so a change goes unnoticed for a name that never passed through it.
 */
#include "app/input_versions.hpp"

#include <algorithm>

namespace genestitch {

namespace {

std::string_view when_text(ChangeSeen when) {
    switch (when) {
        case ChangeSeen::on_reading_again:
            return "再次读取该文件时";
        case ChangeSeen::after_reading:
            return "读完该文件时";
        case ChangeSeen::at_end_of_pass:
            return "本阶段结束时";
    }
    return "";
}

}  // namespace

const InputVersions::Noted* InputVersions::noted(std::string_view name) const {
    const auto found =
        std::find_if(noted_.begin(), noted_.end(), [&](const Noted& n) { return n.name == name; });
    return found == noted_.end() ? nullptr : &*found;
}

void InputVersions::opened(Session& session, const ByteSource& input) {
    const std::optional<FileStamp> now = input.stamp();
    // Without a stamp nothing is noted, so check() passes over this input unless another opening
    // noted it.
    if (!now) return;
    const Noted* first = noted(input.name());
    if (!first) {
        // Growing the list may move its elements, so a pointer from noted() must not be kept
        // across this.
        noted_.push_back({input.name(), *now});
        return;
    }
    if (*now != first->stamp)
        session.stop_changed_input(input.name(), when_text(ChangeSeen::on_reading_again));
}

void InputVersions::check(Session& session, std::string_view name, ChangeSeen when) const {
    const Noted* first = noted(name);
    if (!first) return;
    // A file that can no longer be read has changed as much as one that was rewritten.
    if (session.files().stamp_of(name) != first->stamp)
        session.stop_changed_input(name, when_text(when));
}

void InputVersions::check_all(Session& session, ChangeSeen when) const {
    for (const Noted& n : noted_) check(session, n.name, when);
}

}  // namespace genestitch
