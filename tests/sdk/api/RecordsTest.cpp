/*
 * Pins down the plain records of the SDK interface: the JSON a pay point is written as, the values
 * new event records start with, and the numbers and names of ad positions. The tests need no
 * client and share no state.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "sdk/api/AdPosition.h"
#include "sdk/api/FailedEventArgs.h"
#include "sdk/api/PayPoint.h"
#include "sdk/api/Reward.h"

using namespace Pivra::Api;

TEST(PayPoint, EmptyPayPointJson) {
    // Texts a new pay point leaves unset are written as empty strings, not as null. The whole
    // string is compared, so the order of the keys counts too.
    EXPECT_EQ(PayPoint{}.ToJsonString(),
              R"({"id":0,"code":"","name":"","price":0,"priceString":"0","localPriceString":"",)"
              R"("isoCurrencyCode":"","desc":"","localizedName":"","localizedDesc":""})");
}

TEST(PayPoint, JsonCarriesEveryFieldAndEscapesText) {
    PayPoint p;
    p.id = 3;
    p.code = "knife_\"vip\"\\599";
    p.name = "VIP";
    p.price = 599;
    p.desc = "line\nbreak";
    p.isoCurrencyCode = "CNY";
    p.localizedPrice = 5.99f;
    p.localizedPriceString = "¥5.99";
    p.localizedName = "飞刀";
    p.localizedDesc = "说明";
    auto j = nlohmann::json::parse(p.ToJsonString());
    EXPECT_EQ(j["code"], "knife_\"vip\"\\599");
    EXPECT_EQ(j["id"], 3);
    EXPECT_EQ(j["price"], 599);
    EXPECT_EQ(j["priceString"], "5.99");
    EXPECT_EQ(j["localPriceString"], "¥5.99");
    EXPECT_EQ(j["desc"], "line\nbreak");
    EXPECT_EQ(j["localizedName"], "飞刀");

    // The price text keeps no trailing zeros and no float noise: 6.0f gives "6", and 0.99f gives
    // "0.99" rather than the longer digits it has once widened to double.
    struct Case { float price; const char* text; };
    for (const Case c : {Case{6.0f, "6"}, {0.99f, "0.99"}, {12.5f, "12.5"}, {-1.0f, "-1"}}) {
        PayPoint q;
        q.localizedPrice = c.price;
        EXPECT_EQ(nlohmann::json::parse(q.ToJsonString())["priceString"], c.text);
    }
}

TEST(EventArgs, NewRecordsHaveTheirDefaults) {
    FailedEventArgs failed;
    EXPECT_EQ(failed.Code, 0);
    EXPECT_EQ(failed.Message, std::nullopt);
    Reward reward;
    EXPECT_EQ(reward.Type, std::nullopt);
    EXPECT_EQ(reward.Amount, 0.0);
    EXPECT_EQ(EventArgs::Empty(), EventArgs::Empty());
}

TEST(AdPosition, NumbersAndJavaNames) {
    struct Case { AdPosition value; int number; const char* javaName; };
    const Case cases[] = {
        {AdPosition::NONE, -1, "NONE"},         {AdPosition::Top, 0, "TOP"},
        {AdPosition::Bottom, 1, "BOTTOM"},      {AdPosition::TopLeft, 2, "TOPLEFT"},
        {AdPosition::Center, 6, "CENTER"},      {AdPosition::BottomCenter, 10, "BOTTOMCENTER"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int>(c.value), c.number);
        EXPECT_EQ(AdPositionJavaName(c.value), c.javaName);
        // The name lookup and its inverse must agree for each listed position.
        EXPECT_EQ(AdPositionFromName(AdPositionName(c.value)), c.value);
    }
    // 42 matches no listed position; the name lookup must answer with an empty string.
    EXPECT_EQ(AdPositionName(static_cast<AdPosition>(42)), "");
}
