#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace genestitch {

// One text item as lists show it: quoted, with backslash escapes for what cannot be shown.
std::string quoted_item(std::string_view text);

// "[" + items joined by ", " + "]".
std::string list_text(const std::vector<std::string>& items);
std::string list_text(const std::vector<int>& numbers);

// "{" + "key: value" entries joined by ", " + "}", both sides quoted like list items.
std::string map_text(const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace genestitch
