// The texts that the loading screen and the review screen both show, spelled once.
#pragma once

#include <string_view>

// One receipt: its number in a three-column field, " : ", and its amount.
inline constexpr std::string_view kReceiptLine = "### : +#########";
// The pause that waits for Enter.
inline constexpr std::string_view kHitEnter = "Hit Enter key";
