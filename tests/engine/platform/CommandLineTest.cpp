/*
 * Checks how a list of arguments becomes options, output and an exit status. Every case goes
 * through the local Parse helper, which fixes the version string, and then reads the returned
 * CommandLine. Accepted input is judged by its options, while help, version and bad input are
 * judged by run being false, the exit code and the printed text.
 */
#include <gtest/gtest.h>

#include "engine/platform/CommandLine.h"

using engine::CommandLine;
using engine::VideoMode;

namespace {
// The list holds the arguments alone, without a program name in front, so its first element is
// already parsed as an option.
CommandLine Parse(std::vector<std::string> args) { return CommandLine::Parse(args, "1.2.3"); }
}  // namespace

TEST(CommandLine, GoodOptions) {
    const CommandLine defaults = Parse({});
    EXPECT_TRUE(defaults.run);
    EXPECT_EQ(defaults.options.video, VideoMode::Window);
    EXPECT_FALSE(defaults.options.fixedStep);
    EXPECT_FALSE(defaults.options.frames.has_value());
    EXPECT_FALSE(defaults.options.seedGiven);
    EXPECT_EQ(defaults.options.sdk, "sandbox");
    EXPECT_EQ(defaults.options.msaaSamples, -1) << "multisampling by driver unless asked";

    // Mixes both spellings of a value, "--frames 120" and "--seed=0". A lone "-" is taken as the
    // value of --script although it starts with a dash, and --fps is followed directly by the next
    // option because it takes no value. The seed of 0 needs seedGiven to tell it from no seed at
    // all.
    const CommandLine all = Parse({"--headless", "--fixed-step", "--frames", "120", "--seed=0",
                                   "--data-dir", "/tmp/wg data", "--script", "-", "--sdk", "none",
                                   "--lang=zh", "--autoplay", "--date", "2024-02-29", "--fps", "--size=1080x1920",
                                   "--msaa", "2"});
    ASSERT_TRUE(all.run) << all.output;
    const auto& o = all.options;
    EXPECT_EQ(o.video, VideoMode::Headless);
    EXPECT_TRUE(o.fixedStep);
    EXPECT_EQ(o.frames, 120);
    EXPECT_TRUE(o.seedGiven);
    EXPECT_EQ(o.seed, 0u);
    EXPECT_EQ(o.dataDir, "/tmp/wg data");
    EXPECT_EQ(o.script, "-");
    EXPECT_EQ(o.sdk, "none");
    EXPECT_EQ(o.lang, "zh");
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.date, "2024-02-29");
    EXPECT_TRUE(o.fps);
    EXPECT_EQ(o.width, 1080);
    EXPECT_EQ(o.height, 1920);
    EXPECT_EQ(o.msaaSamples, 2);

    // This seed is 2^64 - 1, the largest a 64-bit unsigned number holds. The table of bad options
    // tries the next number up, which must be refused rather than wrap to 0.
    const CommandLine offscreen = Parse({"--offscreen", "--screenshot", "shot.png", "--seed", "18446744073709551615"});
    ASSERT_TRUE(offscreen.run) << offscreen.output;
    EXPECT_EQ(offscreen.options.video, VideoMode::Offscreen);
    EXPECT_EQ(offscreen.options.screenshot, "shot.png");
    EXPECT_EQ(offscreen.options.seed, 18446744073709551615ull);
}

TEST(CommandLine, HelpAndVersionPrintAndExitZero) {
    for (const char* arg : {"--help", "-h"}) {
        // The help option comes last, so it must win even after valid options have been read.
        const CommandLine c = Parse({"--frames", "3", arg});
        EXPECT_FALSE(c.run);
        EXPECT_EQ(c.exitCode, 0);
        EXPECT_NE(c.output.find("usage: whirlgrove"), std::string::npos);
        EXPECT_NE(c.output.find("--fixed-step"), std::string::npos);
    }
    const CommandLine v = Parse({"--version"});
    EXPECT_FALSE(v.run);
    EXPECT_EQ(v.exitCode, 0);
    EXPECT_EQ(v.output, "whirlgrove 1.2.3\n");
}

TEST(CommandLine, BadOptionsGiveAReasonTheUsageAndStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    // Each reason is only a part of the expected message, so rows that stop at the quoted value
    // leave the wording after it free. "2024-1-011" has the ten characters of a proper date, so
    // checking the length alone would let it through.
    const Case cases[] = {
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"stray"}, "unexpected argument \"stray\""},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "0"}, "--frames: \"0\" is not a whole number"},
        {{"--frames", "-5"}, "--frames: \"-5\""},
        {{"--frames", "12x"}, "--frames: \"12x\""},
        {{"--frames", "+3"}, "--frames: \"+3\""},
        {{"--seed", "-1"}, "--seed: \"-1\""},
        {{"--seed", "18446744073709551616"}, "--seed: \"18446744073709551616\""},
        {{"--sdk", "real"}, "--sdk: \"real\" is neither sandbox nor none"},
        {{"--lang", "fr"}, "--lang: \"fr\" is neither en nor zh"},
        {{"--data-dir="}, "--data-dir needs a non-empty value"},
        {{"--script"}, "--script needs a value"},
        {{"--headless", "--offscreen"}, "exclude each other"},
        {{"--headless", "--screenshot", "a.png"}, "--screenshot needs a rendered frame"},
        {{"--fixed-step=yes"}, "--fixed-step takes no value"},
        {{"--date", "2023-02-29"}, "--date: \"2023-02-29\" is not a day"},
        {{"--date", "2024-13-01"}, "--date: \"2024-13-01\""},
        {{"--date", "24-01-01"}, "--date: \"24-01-01\""},
        {{"--date", "2024-1-011"}, "--date: \"2024-1-011\""},
        {{"--size", "1080"}, "--size: \"1080\" is not WxH"},
        {{"--size", "32x32"}, "--size: \"32x32\""},
        {{"--size", "5000x100"}, "--size: \"5000x100\""},
        {{"--msaa", "3"}, "--msaa: \"3\" is none of auto, 0, 2, 4, 8"},
        {{"--msaa=-4"}, "--msaa: \"-4\""},
    };
    for (const Case& c : cases) {
        const CommandLine r = Parse(c.args);
        EXPECT_FALSE(r.run) << c.reason;
        EXPECT_EQ(r.exitCode, 2) << c.reason;
        // With a start position of 0, rfind can match only at the very beginning, which makes this
        // a test for the prefix.
        EXPECT_EQ(r.output.rfind("whirlgrove: ", 0), 0u) << r.output;
        // The search is limited to the first line so that a match in the usage text below cannot
        // stand in for the reason.
        const std::string firstLine = r.output.substr(0, r.output.find('\n'));
        EXPECT_NE(firstLine.find(c.reason), std::string::npos) << firstLine;
        EXPECT_NE(r.output.find("usage: whirlgrove"), std::string::npos) << c.reason;
    }
}
