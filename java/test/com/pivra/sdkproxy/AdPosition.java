package com.pivra.sdkproxy;

/** Screen positions of banners, one static field per position. */
public enum AdPosition {
    NONE, TOP, BOTTOM, TOPLEFT, TOPRIGHT, BOTTOMLEFT, BOTTOMRIGHT, CENTER, LEFTCENTER, RIGHTCENTER,
    TOPCENTER, BOTTOMCENTER
}
