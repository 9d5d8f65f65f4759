/*
 * Exercises the platform services with a recording URL opener and a hand-set clock, so links open
 * nothing and time moves only when a test assigns it. Toasts go from the services through
 * ToastOverlay into a draw list, where the tests look at the resulting quads and texts. The
 * language test works on the process environment and on a static override, both of which outlive a
 * single services object.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/ToastOverlay.h"
#include "engine/render/UiDrawList.h"

using engine::PlatformServices;

TEST(PlatformServices, OpenUrlPassesOnlyWebAndStoreLinks) {
    PlatformServices services;
    std::vector<std::string> opened;
    // The opener reports success every time, so a false from OpenUrl cannot have come from it.
    services.SetUrlOpener([&](const std::string& url) { opened.push_back(url); return true; });

    // Covers an upper-case scheme, a port, percent escapes and punctuation that must stay allowed.
    const char* accepted[] = {
        "http://example.com",
        "https://example.com/path?a=1&b=two#frag",
        "HTTPS://EXAMPLE.COM/%E4%B8%AD",
        "market://details?id=com.example.game",
        "https://host:8080/a,b+c=d~e_f.g-h!*[x]",
    };
    for (const char* url : accepted) {
        EXPECT_TRUE(services.OpenUrl(url)) << url;
    }
    EXPECT_EQ(opened.size(), std::size(accepted));

    // These fail for different reasons: another scheme or none, missing slashes or host, shell
    // characters, spaces and line breaks, and broken escapes such as "%zz" and the cut-off "%4".
    // The last one holds the raw bytes of the character that is accepted above as "%E4%B8%AD".
    const char* refused[] = {
        "",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "ftp://example.com",
        "example.com",
        "http:example.com",
        "https://",
        "https:///path",
        "market:",
        "https://example.com/;rm -rf ~",
        "https://example.com/$(reboot)",
        "https://example.com/`id`",
        "https://example.com/a|b",
        "https://example.com/a b",
        "https://example.com/\"quoted\"",
        "https://example.com/a\nb",
        "https://example.com/%zz",
        "https://example.com/%4",
        "https://example.com/\xe4\xb8\xad",
    };
    for (const char* url : refused) {
        // A new capture for each address, so the message logged for an earlier one cannot satisfy
        // this check.
        engine::LogCapture log;
        EXPECT_FALSE(services.OpenUrl(url)) << url;
        EXPECT_TRUE(log.Contains("OpenUrl refused")) << url;
    }
    EXPECT_EQ(opened.size(), std::size(accepted)) << "nothing refused reached the opener";
    // The address is 20 + 2100 = 2120 characters long and made only of permitted ones, so its
    // length is what gets it refused.
    EXPECT_FALSE(services.OpenUrl(std::string("https://example.com/") + std::string(2100, 'a')));
}

TEST(PlatformServices, ToastsAreRecordedShownForTwoSecondsAndDrawn) {
    PlatformServices services;
    double now = 10;
    // The clock reads now by reference, so each later assignment to it moves the time the services
    // see.
    services.SetClock([&] { return now; });
    engine::ToastOverlay overlay(services);
    engine::UiDrawList list;
    overlay.BuildUi(list);
    EXPECT_TRUE(list.quads.empty());

    engine::LogCapture log;
    services.ShowToast("coins not enough!");
    now = 11;
    services.ShowToast("再按一次退出");
    EXPECT_TRUE(log.Contains("Toast: coins not enough!"));
    ASSERT_EQ(services.toasts().size(), 2u);
    EXPECT_EQ(services.toasts()[0].text, "coins not enough!");
    EXPECT_EQ(services.toasts()[1].shownAt, 11);

    // At 11 the first toast is only one second old, so the second has to displace it rather than
    // wait for it to end.
    ASSERT_NE(services.VisibleToast(), nullptr);
    EXPECT_EQ(services.VisibleToast()->text, "再按一次退出") << "the newer toast replaces the older";
    overlay.BuildUi(list);
    ASSERT_EQ(list.quads.size(), 1u);
    ASSERT_EQ(list.texts.size(), 1u);
    EXPECT_EQ(list.texts[0].text, "再按一次退出");
    EXPECT_LT(list.quads[0].rect.center.y, -300) << "near the bottom of the canvas";
    EXPECT_GT(list.quads[0].rect.size.x, 80);

    // Counted from 11, when the second toast was shown, and just past the end of its time.
    now = 11 + PlatformServices::kToastSeconds + 0.01;
    EXPECT_EQ(services.VisibleToast(), nullptr);
    // Emptied so that whatever is found afterwards comes from the next build alone.
    list.Clear();
    overlay.BuildUi(list);
    EXPECT_TRUE(list.quads.empty() && list.texts.empty());
    EXPECT_EQ(services.toasts().size(), 2u) << "the record keeps every toast";
}

TEST(PlatformServices, QuitVibrateAndLanguage) {
    PlatformServices services;
    EXPECT_FALSE(services.quitRequested());
    services.Quit();
    EXPECT_TRUE(services.quitRequested());
    services.Vibrate(50);   // no haptic device on a test machine: nothing happens, nothing fails
    services.Vibrate(50);
    EXPECT_EQ(services.vibrateCount(), 2u);

    // Cleared so that a value inherited from the shell cannot sway the answer. The changes to the
    // environment stay in place after the test ends.
    unsetenv("LANGUAGE");
    setenv("LANG", "zh_CN.UTF-8", 1);
    setenv("LC_ALL", "zh_CN.UTF-8", 1);
    EXPECT_EQ(PlatformServices::SystemLanguage(), "zh");
    setenv("LC_ALL", "C", 1);
    setenv("LANG", "C", 1);
    EXPECT_EQ(PlatformServices::SystemLanguage(), "en");
    // The override must beat LANG and LC_ALL, which still say "C". Being static, it would also
    // reach later tests if it were left set.
    PlatformServices::OverrideSystemLanguage("zh");   // --lang zh stands for a Chinese device
    EXPECT_EQ(PlatformServices::SystemLanguage(), "zh");
    PlatformServices::OverrideSystemLanguage("");
    EXPECT_EQ(PlatformServices::SystemLanguage(), "en");
}
