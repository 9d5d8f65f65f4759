#include "engine/input/Input.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {
Input defaultInput;
Input* currentInput = &defaultInput;

int KeyIndex(Key key) { return static_cast<int>(key); }
bool IsTapKey(Key key) { return key == Key::Space || key == Key::Enter; }
}  // namespace

Input& Input::Current() { return *currentInput; }

void Input::SetCurrent(Input* input) { currentInput = input ? input : &defaultInput; }

bool Input::KeyDown(Key key) const { return keyDown_[KeyIndex(key)]; }
bool Input::KeyUp(Key key) const { return keyUp_[KeyIndex(key)]; }
bool Input::KeyHeld(Key key) const { return keyHeld_[KeyIndex(key)]; }

void Input::SetCanvasMapping(Vec2 windowSize, Vec2 canvasSize) {
    assert(canvasSize.x > 0 && canvasSize.y > 0 && "canvas size must be positive");
    // A minimised window reports 0 × 0; keep the last usable mapping then.
    if (windowSize.x <= 0 || windowSize.y <= 0) return;
    windowSize_ = windowSize;
    canvasSize_ = canvasSize;
}

// The canvas is fitted into the window at its own aspect ratio (letterboxed), centred.
Vec2 Input::WindowToCanvas(Vec2 window) const {
    const float scale = std::min(windowSize_.x / canvasSize_.x, windowSize_.y / canvasSize_.y);
    return {(window.x - windowSize_.x * 0.5f) / scale, (windowSize_.y * 0.5f - window.y) / scale};
}

Vec2 Input::CanvasToWindow(Vec2 canvas) const {
    const float scale = std::min(windowSize_.x / canvasSize_.x, windowSize_.y / canvasSize_.y);
    return {windowSize_.x * 0.5f + canvas.x * scale, windowSize_.y * 0.5f - canvas.y * scale};
}

void Input::InjectPointerDown(Vec2 canvas) { queued_.push_back({Event::Down, canvas, Key::Other}); }
void Input::InjectPointerMove(Vec2 canvas) { queued_.push_back({Event::Move, canvas, Key::Other}); }
void Input::InjectPointerUp(Vec2 canvas) { queued_.push_back({Event::Up, canvas, Key::Other}); }
void Input::InjectKeyDown(Key key) { queued_.push_back({Event::KeyDown, {}, key}); }
void Input::InjectKeyUp(Key key) { queued_.push_back({Event::KeyUp, {}, key}); }

void Input::BeginFrame() {
    pointerDown_ = pointerUp_ = false;
    std::fill(std::begin(keyDown_), std::end(keyDown_), false);
    std::fill(std::begin(keyUp_), std::end(keyUp_), false);

    // Each frame shows at most one pointer edge and one edge per key, so that a press and
    // release arriving in the same batch still read as down in one frame and up in the next.
    // The first event that would make a second edge, and everything after it, waits.
    bool pointerEdge = false;
    bool keyEdge[kKeyCount] = {};
    std::size_t applied = 0;
    for (; applied < queued_.size(); ++applied) {
        const Event& e = queued_[applied];
        const int k = KeyIndex(e.key);
        const bool tapKeyEdge = (e.kind == Event::KeyDown && IsTapKey(e.key) && tapKeysTap_ && !keyHeld_[k]) ||
                                (e.kind == Event::KeyUp && keyTaps_[k]);
        const bool makesPointerEdge = e.kind == Event::Down || e.kind == Event::Up || tapKeyEdge;
        const bool makesKeyEdge = e.kind == Event::KeyDown || e.kind == Event::KeyUp;
        if ((makesPointerEdge && pointerEdge) || (makesKeyEdge && keyEdge[k])) break;

        const bool wasHeld = pointerHeld_;
        switch (e.kind) {
        case Event::Move: pointerCanvas_ = e.pos; break;
        case Event::Down: pointerCanvas_ = e.pos; mouseHeld_ = true; break;
        case Event::Up: pointerCanvas_ = e.pos; mouseHeld_ = false; break;
        case Event::KeyDown:
            if (!keyHeld_[k]) keyDown_[k] = true;
            if (tapKeyEdge) keyTaps_[k] = true;
            keyHeld_[k] = true;
            break;
        case Event::KeyUp:
            if (keyHeld_[k]) keyUp_[k] = true;
            keyHeld_[k] = false;
            keyTaps_[k] = false;
            break;
        }
        if (makesKeyEdge) keyEdge[k] = true;
        if (makesPointerEdge) pointerEdge = true;
        // The pointer is held by the mouse or touch, or by a tap key pressed as a tap (where
        // the pointer last was).
        pointerHeld_ = mouseHeld_ || keyTaps_[KeyIndex(Key::Space)] || keyTaps_[KeyIndex(Key::Enter)];
        if (!wasHeld && pointerHeld_) pointerDown_ = true;
        if (wasHeld && !pointerHeld_) pointerUp_ = true;
    }
    queued_.erase(queued_.begin(), queued_.begin() + static_cast<std::ptrdiff_t>(applied));
    pointerWindow_ = CanvasToWindow(pointerCanvas_);
}

}  // namespace engine
