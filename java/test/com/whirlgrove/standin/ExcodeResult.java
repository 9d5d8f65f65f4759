package com.whirlgrove.standin;

/** An exchange-code result as the library hands it over: its toString is JSON text. */
public final class ExcodeResult {
    private final String json;

    public ExcodeResult(String json) {
        this.json = json;
    }

    @Override
    public String toString() {
        return json;
    }
}
