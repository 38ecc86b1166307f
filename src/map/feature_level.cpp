// Names and limits of the feature levels.
#include "map/feature_level.h"

#include <cctype>

namespace {

constexpr const char* LEVEL_NAMES[] = {"vanilla", "boom", "mbf", "mbf21"};

bool is_blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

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
        if (same_ignoring_case(text, LEVEL_NAMES[i])) {
            *level = static_cast<FeatureLevel>(i);
            return true;
        }
    }
    return false;
}

int feature_level_record_limit(FeatureLevel level) {
    return level == FeatureLevel::vanilla ? 32767 : 65535;
}
