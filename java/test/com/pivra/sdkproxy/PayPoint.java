package com.pivra.sdkproxy;

/** One purchasable item as the library describes it. */
public final class PayPoint {
    private final int id;
    private final int price;
    private final float localizedPrice;
    private final String code;
    private final String name;
    private final String localizedPriceString;
    private final String isoCurrencyCode;
    private final String desc;
    private final String localizedName;
    private final String localizedDesc;

    public PayPoint(int id, String code, String name, int price, float localizedPrice,
            String localizedPriceString, String isoCurrencyCode, String desc, String localizedName,
            String localizedDesc) {
        this.id = id;
        this.code = code;
        this.name = name;
        this.price = price;
        this.localizedPrice = localizedPrice;
        this.localizedPriceString = localizedPriceString;
        this.isoCurrencyCode = isoCurrencyCode;
        this.desc = desc;
        this.localizedName = localizedName;
        this.localizedDesc = localizedDesc;
    }

    public int getId() {
        return id;
    }

    public int getPrice() {
        return price;
    }

    public float getLocalizedPrice() {
        return localizedPrice;
    }

    public String getCode() {
        return code;
    }

    public String getName() {
        return name;
    }

    public String getLocalizedPriceString() {
        return localizedPriceString;
    }

    public String getIsoCurrencyCode() {
        return isoCurrencyCode;
    }

    public String getDesc() {
        return desc;
    }

    public String getLocalizedName() {
        return localizedName;
    }

    public String getLocalizedDesc() {
        return localizedDesc;
    }
}
