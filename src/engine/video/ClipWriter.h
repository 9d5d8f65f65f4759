#pragma once
// WriteGeneratedClip: encodes a short generated clip (a colour sweep with a moving bar) into an
// MPEG-4 video in an .mp4 file, with FFmpeg's own encoder. For tests and benchmarks, which need a
// real video file without shipping one. Any thread.
#include <string>

namespace engine {

/// Writes `frames` frames of `width` × `height` (even numbers) at `fps` to `path`. False (with
/// an Error log line) when it cannot.
bool WriteGeneratedClip(const std::string& path, int width, int height, int fps, int frames);

}  // namespace engine
