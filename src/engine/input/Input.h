#pragma once
// Input for the current frame: one pointer (mouse or first touch) and keys. The platform feeds
// it from SDL events, automation injects through the very same calls, and game code reads it.
// Positions are window pixels (origin top-left) and, converted by the canvas mapping, virtual
// canvas pixels (origin centre, +y up). "Back" is Escape or Android's back key. Space and Enter
// count as a tap at the pointer's last position, unless the UI has taken them for keyboard
// navigation (SetTapKeysTap). Main thread only.
#include <string>
#include <vector>

#include "engine/core/Math.h"   // Vec2

namespace engine {

/// The keys the game reads: back (Escape, Android back), the tap keys, the frame-time overlay's
/// switch (F3), the UI's navigation keys (Tab, either Shift, the arrows), and every other key.
enum class Key { Back, Space, Enter, F3, Tab, Shift, Left, Right, Up, Down, Other };
inline constexpr int kKeyCount = int(Key::Other) + 1;

class Input {
public:
    /// The input of the running scene. Tests may use their own instance through SetCurrent.
    static Input& Current();
    static void SetCurrent(Input* input);

    // --- read by game code, valid for the whole frame ---
    bool pointerDown() const { return pointerDown_; }   ///< went down this frame (or a tap key)
    bool pointerUp() const { return pointerUp_; }       ///< went up this frame
    bool pointerHeld() const { return pointerHeld_; }
    Vec2 pointerCanvas() const { return pointerCanvas_; }   ///< virtual canvas pixels
    Vec2 pointerWindow() const { return pointerWindow_; }   ///< window pixels
    bool KeyDown(Key key) const;     ///< pressed this frame
    bool KeyUp(Key key) const;       ///< released this frame
    bool KeyHeld(Key key) const;
    bool backPressed() const { return KeyDown(Key::Back); }

    // --- fed by the platform and by automation, between frames ---
    /// Window pixels to canvas pixels (set by the platform from the window size).
    void SetCanvasMapping(Vec2 windowSize, Vec2 canvasSize);
    Vec2 WindowToCanvas(Vec2 window) const;
    Vec2 CanvasToWindow(Vec2 canvas) const;
    void InjectPointerDown(Vec2 canvas);
    void InjectPointerMove(Vec2 canvas);
    void InjectPointerUp(Vec2 canvas);
    void InjectKeyDown(Key key);
    void InjectKeyUp(Key key);
    /// Whether a tap key (Space, Enter) pressed from now on also taps the pointer (default
    /// true). The UI turns it off while a button has keyboard focus, so that Enter presses that
    /// button rather than whatever lies under the pointer. A key already down keeps the meaning
    /// it was pressed with until it comes up.
    void SetTapKeysTap(bool tap) { tapKeysTap_ = tap; }
    bool tapKeysTap() const { return tapKeysTap_; }
    /// Applies the injected events as this frame's input (called by the input system at the
    /// poll step of the frame). Events injected afterwards belong to the next frame; a down and
    /// up in the same batch are both seen (a tap), the up then held over to the next frame.
    void BeginFrame();

private:
    struct Event { enum Kind { Down, Move, Up, KeyDown, KeyUp } kind; Vec2 pos; Key key; };
    std::vector<Event> queued_;
    bool pointerDown_ = false, pointerUp_ = false, pointerHeld_ = false;
    bool mouseHeld_ = false;   ///< held by the mouse or touch (pointerHeld_ also counts tap keys)
    Vec2 pointerCanvas_{0, 0}, pointerWindow_{0, 0};
    Vec2 windowSize_{540, 960}, canvasSize_{720, 1280};
    bool keyDown_[kKeyCount] = {}, keyUp_[kKeyCount] = {}, keyHeld_[kKeyCount] = {};
    bool keyTaps_[kKeyCount] = {};   ///< a held tap key that was pressed as a pointer tap
    bool tapKeysTap_ = true;
};

}  // namespace engine
