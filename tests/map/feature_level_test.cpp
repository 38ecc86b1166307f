/*
 * Checks that level names survive a round trip through the parser, that refused text leaves the
 * caller's value alone, and that the record limit depends on the level.
 */
#include "map/feature_level.h"

#include <gtest/gtest.h>

#include <string_view>

TEST(FeatureLevelTest, NamesReadBackAndStrangeTextIsRefused) {
    for (FeatureLevel level : {FeatureLevel::vanilla, FeatureLevel::boom, FeatureLevel::mbf,
                               FeatureLevel::mbf21}) {
        FeatureLevel read = FeatureLevel::vanilla;
        ASSERT_TRUE(feature_level_parse(feature_level_name(level), &read));
        EXPECT_EQ(read, level);
    }
    FeatureLevel read = FeatureLevel::boom;
    EXPECT_TRUE(feature_level_parse(" MBF21\r\n", &read));
    EXPECT_EQ(read, FeatureLevel::mbf21);
    using namespace std::string_view_literals;
    // The sv literals keep their full length, so the last text is nine characters with a NUL
    // inside; read as a C string it would end at "boom", a valid name.
    for (std::string_view text : {""sv, "mbf 21"sv, "boom2"sv, "doom"sv, "\n"sv, "boom\0junk"sv}) {
        read = FeatureLevel::mbf;
        EXPECT_FALSE(feature_level_parse(text, &read)) << text;
        EXPECT_EQ(read, FeatureLevel::mbf) << text;
    }
}

TEST(FeatureLevelTest, OnlyVanillaKeepsTheSignedLimit) {
    EXPECT_EQ(feature_level_record_limit(FeatureLevel::vanilla), 32767);
    EXPECT_EQ(feature_level_record_limit(FeatureLevel::boom), 65535);
    EXPECT_EQ(feature_level_record_limit(FeatureLevel::mbf21), 65535);
}
