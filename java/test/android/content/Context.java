package android.content;

/** Stand-in of Android's application context: only its type matters to the game. */
public abstract class Context {}
