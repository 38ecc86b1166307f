// Names and limits of the feature levels.
#include "map/feature_level.h"

#include <strings.h>

#include <cctype>
#include <cstring>

namespace {

// Turns feature levels into names and back by position: entry i spells the enumerator of value i,
// so this order must follow the enum's, and the parse loop's bound of 4 must follow both.
constexpr const char* LEVEL_NAMES[] = {"vanilla", "boom", "mbf", "mbf21"};

// The cast matters because isspace is undefined for a negative char, as bytes above 127 can be.
bool is_blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

const char* feature_level_name(FeatureLevel level) {
    return LEVEL_NAMES[static_cast<int>(level)];
}

bool feature_level_parse(std::string_view text, FeatureLevel* level) {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    for (int i = 0; i < 4; ++i) {
        // Sizes must agree first, as the comparison covers only the text's length: otherwise "b"
        // would pass for boom and blank text for vanilla.
        if (text.size() == std::strlen(LEVEL_NAMES[i]) &&
            ::strncasecmp(text.data(), LEVEL_NAMES[i], text.size()) == 0) {
            *level = static_cast<FeatureLevel>(i);
            return true;
        }
    }
    return false;
}

int feature_level_record_limit(FeatureLevel level) {
    return level == FeatureLevel::vanilla ? MAP_VANILLA_RECORD_LIMIT : MAP_FORMAT_RECORD_LIMIT;
}
